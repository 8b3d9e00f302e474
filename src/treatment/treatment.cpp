// Treatment room screens.
