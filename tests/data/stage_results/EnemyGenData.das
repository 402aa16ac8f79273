// Wave 1: two landers right above the player. Wave 2: one crusher right above the player.
1{0,225,300,270,1.0,GreenEnemy;40,225,300,270,1.0,GreenEnemy;}
2{0,225,300,270,1.0,CrusherEnemy;}
