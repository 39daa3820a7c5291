// Built only by the test CoreFloors.UpwardIncludeDoesNotCompile, as a file of the store's floor:
// the entry floor lies above it, so this include must not be found.
#include "entry/Posting.h"
