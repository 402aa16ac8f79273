// Two short waves of landers near the player: two, then three.
0{0,250,420,270,1.0,GreenEnemy;30,290,420,270,1.0,GreenEnemy;}
1{0,240,420,270,1.0,GreenEnemy,3,40;}
