#pragma once
// The user's regional settings as the system reports them, read without any
// desktop toolkit (the batch mode must not load one).

namespace qelm::platform {

// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC or
// LANG); '.' when that locale is not installed or its separator is not one
// ASCII character.
char systemDecimalSeparator();

}  // namespace qelm::platform
