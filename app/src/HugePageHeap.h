#pragma once
// The batch run's memory in huge pages, for hosts where the first touch of
// every small page is costly (virtual machines that trap each one).

namespace qelm::app {

// Grows the heap once by a reserve larger than a season's run needs and asks
// the system to back it with huge pages; afterwards the heap grows and shrinks
// in steps of that reserve. Does nothing where the system refuses.
void ReserveHeapInHugePages();

}  // namespace qelm::app
