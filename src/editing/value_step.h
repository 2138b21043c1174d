#pragma once

#include "model/patch_record.h"

namespace tonevault {

enum class StepDirection { Up, Down };

// One press of Value Up or Value Down on the value of cell (column, row), as
// the device steps it: +1/-1 within the value's range, on/off, the uneven
// steps of the silencer's attenuation and the delay times, the modulation
// values' ranges by type, and lowering the pedal target limits the pedal
// maximum. A hole, a cell outside the grid or a step at the end of a range
// changes nothing. A value outside its range (a bank file is not checked)
// moves one step back towards it, never away.
void stepValue(PatchRecord& rec, int column, int row, StepDirection direction);

enum class Extreme { Maximum, Minimum };

// The Insert and Delete keys: the value of cell (column, row) becomes the top
// or the bottom of its range. Only that one field is written; a modulation
// value whose type gives it no range, and a hole, stay as they are.
void setToExtreme(PatchRecord& rec, int column, int row, Extreme extreme);

} // namespace tonevault
