#pragma once

// How many times the test program has allocated from the free store so far (the program's
// operator new counts), for checks that a steady frame allocates nothing.
long AllocationCount();
