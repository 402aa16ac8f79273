// Enemy waves of the shipped stage. One block per wave, named by its number; one line per
// group: frame,t,r,direction,speed,init_id[,count,interval]. t and r are whole numbers
// (degrees, pixels from the centre; the rim is at 180, the pilot starts at t 270). Direction
// 270 heads at the planet; fliers start still (0,0) and move by their movers.
//
// Waves 5 to 7 come in two routes: the ground route plays blocks 5-7, the orbit route (chosen
// after wave 4) blocks 105-107, with fewer landers and more fliers.

// Wave 1: green landers near the pilot, one by one, then in pairs.
1{
	0,255,380,270,0.5,GreenEnemy;
	90,290,380,270,0.5,GreenEnemy;
	200,230,400,270,0.5,GreenEnemy,2,50;
	360,315,400,270,0.5,GreenEnemy,2,50;
	540,205,400,270,0.5,GreenEnemy;
	560,335,400,270,0.5,GreenEnemy;
}

// Wave 2: skyblue fliers circling overhead, landers underneath.
2{
	0,240,340,0,0,SkyblueEnemy;
	150,300,340,0,0,SkyblueEnemy;
	300,270,360,0,0,SkyblueEnemy,2,90;
	420,200,390,270,0.5,GreenEnemy,2,40;
	600,340,390,270,0.5,GreenEnemy,2,40;
}

// Wave 3: red heavies, one near and one on the far side, with landers.
3{
	0,270,400,270,0.5,RedEnemy;
	120,210,390,270,0.5,GreenEnemy,2,40;
	240,330,390,270,0.5,GreenEnemy,2,40;
	480,150,400,270,0.5,RedEnemy;
	600,30,390,270,0.5,GreenEnemy,3,40;
	660,240,340,0,0,SkyblueEnemy,2,80;
}

// Wave 4: purple swoopers with guided shots, then a heavy on the far side.
4{
	0,240,330,0,0,PurpleEnemy;
	200,300,330,0,0,PurpleEnemy;
	400,270,340,0,0,PurpleEnemy,2,100;
	500,180,390,270,0.5,GreenEnemy,3,40;
	650,0,340,0,0,SkyblueEnemy,2,80;
	800,90,400,270,0.5,RedEnemy;
}

// Wave 5, ground route: pink boomerang throwers over a crowd of landers.
5{
	0,250,330,0,0,PinkEnemy;
	180,290,330,0,0,PinkEnemy;
	300,270,390,270,0.5,GreenEnemy,3,40;
	500,200,400,270,0.5,RedEnemy;
	650,340,400,270,0.5,GreenEnemy;
	800,270,340,0,0,PinkEnemy,2,90;
}

// Wave 5, orbit route: the pinks with fliers instead of landers.
105{
	0,250,330,0,0,PinkEnemy;
	180,290,330,0,0,PinkEnemy;
	300,270,350,0,0,SkyblueEnemy,4,60;
	600,200,330,0,0,PurpleEnemy,2,80;
	800,270,340,0,0,PinkEnemy,2,90;
}

// Wave 6, ground route: white laser gunners and landers from both sides.
6{
	0,270,340,0,0,WhiteEnemy;
	240,210,390,270,0.5,GreenEnemy,3,40;
	360,330,390,270,0.5,GreenEnemy,3,40;
	500,90,340,0,0,WhiteEnemy;
	700,270,400,270,0.5,RedEnemy,2,120;
}

// Wave 6, orbit route.
106{
	0,270,340,0,0,WhiteEnemy;
	240,200,340,0,0,WhiteEnemy;
	400,300,330,0,0,PurpleEnemy,2,100;
	600,270,350,0,0,SkyblueEnemy,3,60;
	800,90,330,0,0,PinkEnemy,2,90;
}

// Wave 7, ground route: every lander kind mixed.
7{
	0,270,400,270,0.5,RedEnemy;
	60,180,390,270,0.5,GreenEnemy,4,30;
	200,0,390,270,0.5,GreenEnemy,4,30;
	360,240,340,0,0,WhiteEnemy;
	480,300,330,0,0,PinkEnemy;
	600,90,400,270,0.5,RedEnemy;
	720,270,340,0,0,SkyblueEnemy,3,60;
}

// Wave 7, orbit route.
107{
	0,240,340,0,0,WhiteEnemy;
	60,300,340,0,0,WhiteEnemy;
	200,270,330,0,0,PurpleEnemy,3,80;
	400,270,330,0,0,PinkEnemy,2,100;
	600,270,360,0,0,SkyblueEnemy,4,50;
	800,270,400,270,0.5,RedEnemy;
}

// Wave 8: every kind at once, from both sides of the planet.
8{
	0,270,400,270,0.5,RedEnemy;
	0,90,400,270,0.5,RedEnemy;
	100,230,340,0,0,WhiteEnemy;
	100,310,340,0,0,WhiteEnemy;
	250,270,330,0,0,PurpleEnemy,3,60;
	400,0,390,270,0.5,GreenEnemy,4,40;
	550,180,390,270,0.5,GreenEnemy,4,40;
	700,270,330,0,0,PinkEnemy,3,70;
	900,270,350,0,0,SkyblueEnemy,4,40;
}

// Wave 9, the final wave of the fleet: two fronts, then everything left.
9{
	0,270,340,0,0,WhiteEnemy,3,80;
	120,90,400,270,0.5,RedEnemy,3,100;
	300,270,390,270,0.5,GreenEnemy,6,30;
	500,90,330,0,0,PurpleEnemy,3,60;
	700,270,330,0,0,PinkEnemy,3,60;
	900,180,350,0,0,SkyblueEnemy,4,40;
	1100,0,400,270,0.5,RedEnemy,2,60;
}

// Wave 10: the Titan comes by the story (event_def.lua); these are its escorts.
10{
	300,200,390,270,0.5,GreenEnemy,3,400;
	500,340,390,270,0.5,GreenEnemy,3,400;
	900,270,350,0,0,SkyblueEnemy,3,500;
}
