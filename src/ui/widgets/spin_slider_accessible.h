// What a screen reader learns of a numeric field: its shown value, its range and its step, and how it sets a value.
#pragma once

class TSpinSliderEdit;

// Registers the field's accessibility interface with the toolkit; once is
// enough, later calls do nothing.
void InstallSpinSliderAccessibility();

// Tells a listening screen reader that the field's value changed.
void NotifyShownValueChanged(TSpinSliderEdit* Field);
