// Enemy waves of the shipped stage. One block per wave, named by its number; one line per
// group: frame,t,r,direction,speed,init_id[,count,interval]. t and r are whole numbers
// (degrees, pixels from the centre; the rim is at 180). Direction 270 heads at the planet.

// Wave 1: green landers from above, two at a time later on.
1{
	0,250,380,270,0.5,GreenEnemy;
	60,290,380,270,0.5,GreenEnemy;
	180,210,400,270,0.5,GreenEnemy,2,60;
	300,330,400,270,0.5,GreenEnemy,2,60;
}

// Wave 2: skyblue fliers circling over the landers, and one purple swooper.
2{
	0,270,340,0,0,SkyblueEnemy,3,90;
	120,180,380,270,0.5,GreenEnemy,2,40;
	240,0,380,270,0.5,GreenEnemy,2,40;
	420,90,330,0,0,PurpleEnemy;
}

// Wave 3: every kind at once: heavy, gunner, boomerangs, swoopers, and landers to finish.
3{
	0,270,380,270,0.5,RedEnemy;
	60,230,380,0,0,WhiteEnemy;
	120,310,330,0,0,PinkEnemy;
	240,150,330,0,0,PurpleEnemy,2,120;
	360,30,380,270,0.5,GreenEnemy,3,45;
	480,270,340,0,0,SkyblueEnemy,2,60;
}
