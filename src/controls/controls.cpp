// Data-aware controls placed on the screens.
