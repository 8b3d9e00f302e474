// Patient self-service screens.
