// Drawing in world coordinates through the camera's view (see Camera2D). Positions are world
// units; angles are radians turning clockwise in the world, so a picture drawn with the
// camera's rotation stands upright on the screen.
#pragma once

// A picture centred on (x, y), picture width x `scale` units wide, mirrored left to right on
// request. Returns 0, or -1 when nothing could be drawn (a missing picture).
int DrawWorldGraph(int graph, int x, int y, double scale, double angle, bool mirrored);
int DrawWorldGraphF(int graph, float x, float y, double scale, double angle, bool mirrored);
// The picture with its pixel (anchor_x, 0) on (x, y), scaled by (scale_x, scale_y) and turned
// by `angle` about (x, y): a beam that starts at (x, y).
int DrawWorldStretchedGraph(int graph, double anchor_x, double scale_x, double scale_y,
                            double angle, double x, double y);
int DrawWorldLine(double x1, double y1, double x2, double y2, int color);
// 2 x radius straight segments; nothing for a radius <= 0.
int DrawWorldCircle(int x, int y, int radius, int color);
