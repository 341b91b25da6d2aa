// Everything the pixel core offers, in one include.
#pragma once

#include "bitmap/adjustment.h"
#include "bitmap/bitmap.h"
#include "bitmap/composite.h"
#include "bitmap/filters.h"
#include "bitmap/geometric.h"
#include "bitmap/tone.h"
