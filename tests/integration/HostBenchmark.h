#pragma once

namespace kiro::integration
{
/** Times the hosted plug-in's processBlock at host blocks of 32 and 512
    samples and prints the table; run by hand with --host-benchmark. */
int runHostBenchmark();
} // namespace kiro::integration
