// Speed of the MIDI file layer against the bare cost of its hook design (one call per byte):
//   read         - mfread with no hook but Mf_getc        ref_read  - pull every byte through a function pointer
//   copy         - read the song and write every event back  ref_write - push every byte through a function pointer
//   read_memory  - mfread_memory over the song's bytes, no hook at all
//   copy_memory  - the copy as saving makes it: read from the song's bytes in memory, written to the
//                  writer's memory, then to the file in one piece
//   copy_memory_putc - the same read, written through Mf_putc a byte at a time (for comparison)
// over one generated 20 MB format-1 song. The summary prints MB/s and the ratios read/ref_read and
// copy/ref_write (aims: at least 0.5 and 0.4), read_memory/read (at least 3) and copy_memory/ref_write
// (at least 0.6), and copy_memory_putc/ref_write, which has no aim.
#include "BenchCopy.h"
#include "BenchSong.h"
#include "midifile.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace benchcopy;

using Bytes = std::vector<unsigned char>;

constexpr size_t streamBuffer = 1 << 20;


struct Files : benchsong::TempSong {
    Files() : TempSong("palimar_bench") {}
    std::string copy = path("copy");
};

Files& files() {
    static Files f;
    return f;
}

// The references call through these, as the layer calls through its hooks.
int (*pullByte)() = nullptr;
int (*pushByte)(int) = nullptr;

FILE* openStream(const std::string& path, const char* mode) { return benchcopy::openStream(path, mode, streamBuffer); }

void report(const char* msg) { std::fprintf(stderr, "midifile: %s\n", msg); }

void setProcessed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(files().bytes.size()));
}

// The copy must be the song itself: the source already uses running status wherever the writer does.
void checkCopy(benchmark::State& state) {
    in = openStream(files().copy, "rb");
    Bytes copied;
    for (int c; (c = getc_unlocked(in)) != -1;)
        copied.push_back(static_cast<unsigned char>(c));
    std::fclose(in);
    if (copied != files().bytes)
        state.SkipWithError("the copy differs from the song");
}

void BM_ref_read(benchmark::State& state) {
    pullByte = &readByte;
    for (auto _ : state) {
        in = openStream(files().song, "rb");
        unsigned sum = 0;
        for (int c; (c = pullByte()) != -1;)
            sum += static_cast<unsigned>(c);
        benchmark::DoNotOptimize(sum);
        std::fclose(in);
    }
    setProcessed(state);
}

void BM_read(benchmark::State& state) {
    Mf_report = &report;
    Mf_getc = &readByte;
    for (auto _ : state) {
        in = openStream(files().song, "rb");
        if (mfread() != 0)
            state.SkipWithError("mfread failed");
        std::fclose(in);
    }
    Mf_getc = nullptr;
    setProcessed(state);
}

void BM_ref_write(benchmark::State& state) {
    pushByte = &writeByte;
    const Bytes& song = files().bytes;
    for (auto _ : state) {
        out = openStream(files().copy, "wb");
        for (unsigned char b : song)
            if (pushByte(b) == -1)
                state.SkipWithError("write failed");
        std::fclose(out);
    }
    setProcessed(state);
}

void BM_copy(benchmark::State& state) {
    installCopyHooks(&report);
    mf_userunning_on();
    for (auto _ : state) {
        in = openStream(files().song, "rb");
        out = openStream(files().copy, "wb");
        if (mfread() != 0 || Mf_error)
            state.SkipWithError("copy failed");
        std::fclose(in);
        std::fclose(out);
    }
    checkCopy(state);
    mf_clear_hooks();
    setProcessed(state);
}

void BM_read_memory(benchmark::State& state) {
    mf_clear_hooks();
    Mf_report = &report;
    const Bytes& song = files().bytes;
    for (auto _ : state)
        if (mfread_memory(song.data(), song.size()) != 0)
            state.SkipWithError("mfread_memory failed");
    setProcessed(state);
}

void BM_copy_memory(benchmark::State& state) {
    installCopyHooks(&report);
    Mf_getc = nullptr;
    Mf_putc = nullptr;
    mf_userunning_on();
    for (auto _ : state) {
        FILE* const stream = openStream(files().copy, "wb");
        if (!copyInMemory(files().bytes, stream))
            state.SkipWithError("copy failed");
        if (std::fclose(stream) != 0)
            state.SkipWithError("copy not closed");
    }
    checkCopy(state);
    mf_clear_hooks();
    setProcessed(state);
}

void BM_copy_memory_putc(benchmark::State& state) {
    installCopyHooks(&report);
    Mf_getc = nullptr;
    mf_userunning_on();
    const Bytes& song = files().bytes;
    for (auto _ : state) {
        out = openStream(files().copy, "wb");
        if (mfread_memory(song.data(), song.size()) != 0 || Mf_error)
            state.SkipWithError("copy failed");
        std::fclose(out);
    }
    checkCopy(state);
    mf_clear_hooks();
    setProcessed(state);
}

// Five runs each. The summary takes each benchmark's fastest run, which other work on the machine disturbs
// least, and gives its speed both by the wall clock (waiting for the disk included) and by CPU time.
BENCHMARK(BM_ref_read)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_read)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ref_write)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_copy)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_read_memory)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_copy_memory)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_copy_memory_putc)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Prints as usual and keeps each benchmark's shortest times per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Best {
        double realSeconds = 0;
        double cpuSeconds = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double iterations = static_cast<double>(run.iterations);
            const double real = run.real_accumulated_time / iterations;
            const double cpu = run.cpu_accumulated_time / iterations;
            Best& b = best_[run.run_name.function_name];
            if (b.realSeconds == 0 || real < b.realSeconds)
                b.realSeconds = real;
            if (b.cpuSeconds == 0 || cpu < b.cpuSeconds)
                b.cpuSeconds = cpu;
        }
    }

    // MB (10^6 bytes) of the song per second; 0 when the benchmark did not run.
    double mbPerSecond(const std::string& name, bool cpu) const {
        const auto it = best_.find(name);
        const double seconds = it == best_.end() ? 0 : cpu ? it->second.cpuSeconds : it->second.realSeconds;
        return seconds > 0 ? static_cast<double>(files().bytes.size()) / 1e6 / seconds : 0;
    }

private:
    std::map<std::string, Best> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("song: %.1f MB\n", static_cast<double>(files().bytes.size()) / 1e6);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nfastest run of each, MB/s    wall clock   CPU time\n");
    const char* const names[7][2] = {{"(r1) ref_read ", "BM_ref_read"},
                                     {"(a)  read     ", "BM_read"},
                                     {"(r2) ref_write", "BM_ref_write"},
                                     {"(b)  copy     ", "BM_copy"},
                                     {"(c)  read_mem ", "BM_read_memory"},
                                     {"(d)  copy_mem ", "BM_copy_memory"},
                                     {"(e)  copy_putc", "BM_copy_memory_putc"}};
    for (const auto& n : names)
        std::printf("%s              %8.1f   %8.1f\n", n[0], reporter.mbPerSecond(n[1], false),
                    reporter.mbPerSecond(n[1], true));
    auto ratio = [&](const char* num, const char* den, bool cpu) {
        const double d = reporter.mbPerSecond(den, cpu);
        return d > 0 ? reporter.mbPerSecond(num, cpu) / d : 0.0;
    };
    std::printf("a/r1 (aim >= 0.5)            %8.2f   %8.2f\n", ratio("BM_read", "BM_ref_read", false),
                ratio("BM_read", "BM_ref_read", true));
    std::printf("b/r2 (aim >= 0.4)            %8.2f   %8.2f\n", ratio("BM_copy", "BM_ref_write", false),
                ratio("BM_copy", "BM_ref_write", true));
    std::printf("c/a  (aim >= 3)              %8.2f   %8.2f\n", ratio("BM_read_memory", "BM_read", false),
                ratio("BM_read_memory", "BM_read", true));
    std::printf("d/r2 (aim >= 0.6)            %8.2f   %8.2f\n", ratio("BM_copy_memory", "BM_ref_write", false),
                ratio("BM_copy_memory", "BM_ref_write", true));
    std::printf("e/r2 (no aim)                %8.2f   %8.2f\n", ratio("BM_copy_memory_putc", "BM_ref_write", false),
                ratio("BM_copy_memory_putc", "BM_ref_write", true));
    return 0;
}
