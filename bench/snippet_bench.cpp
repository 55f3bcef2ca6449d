// The ten writers against the floor of merely copying the text they produce: writers
// should stay within 5x of the floor.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"

namespace {

using namespace quorvex;

// All ten snippets per iteration, into one buffer reused as the windows reuse theirs.
void AllWriters(benchmark::State& state)
{
    const FieldSet fields;
    LineBuffer lines;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Feature& feature : Catalogue()) {
            feature.write(fields, lines);
            benchmark::DoNotOptimize(lines.Text().data());
            bytes += lines.Text().size();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(AllWriters);

// The same finished bytes assigned into reused strings: no writer can do less.
void CopyFloor(benchmark::State& state)
{
    std::array<std::string, 10> finished;
    std::array<std::string, 10> copies;
    LineBuffer lines;
    for (std::size_t i = 0; i < finished.size(); ++i) {
        Catalogue()[i].write(FieldSet{}, lines);
        finished[i] = lines.Text();
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < finished.size(); ++i) {
            copies[i].assign(finished[i]);
            benchmark::DoNotOptimize(copies[i].data());
            bytes += copies[i].size();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(CopyFloor);

// One writer at a time, to see which one a slowdown comes from.
void OneWriter(benchmark::State& state)
{
    const Feature& feature = Catalogue()[std::size_t(state.range(0))];
    state.SetLabel(std::string(feature.key));
    const FieldSet fields;
    LineBuffer lines;
    for (auto _ : state) {
        feature.write(fields, lines);
        benchmark::DoNotOptimize(lines.Text().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * lines.Text().size()));
}
BENCHMARK(OneWriter)->DenseRange(0, 9);

}  // namespace
