#pragma once

#include "controls/sDBAdvGrd.h"

#include <QRect>

// Where a cell in grid coordinates (fixed rows and columns counted) lies in the viewport.
inline QRect gridCellRect(const TDBAdvStringGrid& grid, int c, int r)
{
    return grid.visualRect(grid.model()->index(r - grid.FixedRows(), c - grid.FixedCols()));
}
