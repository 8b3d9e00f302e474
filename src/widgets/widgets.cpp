// Touch-screen building blocks shared by the screens.
