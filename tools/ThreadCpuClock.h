#pragma once

// CPU time consumed by the calling thread alone, in seconds. Unlike wall time
// it is not inflated when other programs share the machine, and unlike the
// process clock it leaves out work of other threads.
double threadCpuSeconds();
