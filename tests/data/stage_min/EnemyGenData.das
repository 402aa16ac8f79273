// Two short waves: two landers, then three.
0{0,60,420,270,1.0,GreenEnemy;30,120,420,270,1.0,GreenEnemy;}
1{0,30,420,270,1.0,GreenEnemy,3,40;}
