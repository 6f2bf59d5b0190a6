#pragma once
// After a long job: the memory it freed goes back to the system. The C
// library keeps what a worker thread freed in that thread's own pool, so a
// window that has run a job over a large file would otherwise stay hundreds
// of megabytes above its idle size until it is closed.
void ReturnFreedMemory();
