// Whole processes and child processes over generated inputs:
//   infohashProcess: btseeker-cli infohash of a 21 MB torrent beside openssl dgst -sha1 of
//     its info bytes (medians of 10 runs), and the tool's peak memory;
//   hostile/<input>: reading each hostile input of 10 MiB in a child process, MB/s and
//     peak memory, beside a benign page of the same size.

#include "support/hostile_inputs.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace btseeker::testing;

struct Run {
    double milliseconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// The program with its arguments, output to /dev/null; wall time and peak memory.
Run runProgram(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    Run run;
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakKiB = usage.ru_maxrss;
    }
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_InfohashProcess(benchmark::State &state)
{
    char pattern[] = "/tmp/btseeker-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    std::size_t fileBytes = 0;
    {
        // 21 MB: the info dictionary is mostly piece hashes, as in a large real torrent.
        // Freed before the runs: a forked child counts the parent's memory until it execs.
        std::string pieces(21 * 1000 * 1000 - 100, '\0');
        std::mt19937 random(7);
        for (char &c : pieces)
            c = static_cast<char>(random());
        const std::string info = "d6:lengthi123456789012e4:name9:movie.mkv"
                                 "12:piece lengthi262144e6:pieces"
                                 + std::to_string(pieces.size()) + ":" + pieces + "e";
        const std::string torrent = "d8:announce17:http://127.0.0.1/4:info" + info + "e";
        std::ofstream(dir + "/bench.torrent", std::ios::binary) << torrent;
        std::ofstream(dir + "/info.bin", std::ios::binary) << info;
        fileBytes = torrent.size();
    }
    ::malloc_trim(0);

    std::vector<double> cli, openssl;
    long peak = 0;
    bool ok = true;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            const Run ours = runProgram({BTSEEKER_CLI, "infohash", dir + "/bench.torrent"});
            const Run theirs = runProgram({"openssl", "dgst", "-sha1", dir + "/info.bin"});
            ok = ok && ours.ok && theirs.ok;
            cli.push_back(ours.milliseconds);
            openssl.push_back(theirs.milliseconds);
            peak = std::max(peak, ours.peakKiB);
        }
    }
    std::remove((dir + "/bench.torrent").c_str());
    std::remove((dir + "/info.bin").c_str());
    ::rmdir(dir.c_str());
    if (!ok) {
        state.SkipWithError("btseeker-cli or openssl failed");
        return;
    }
    state.counters["cli_ms"] = median(cli);
    state.counters["openssl_ms"] = median(openssl);
    state.counters["ratio"] = median(cli) / median(openssl);
    state.counters["peak_mib"] = double(peak) / 1024;
    state.counters["file_mib"] = double(fileBytes) / (1024 * 1024);
}

void hostile(benchmark::State &state, const HostileInput &input)
{
    ChildCost cost;
    for (auto _ : state)
        cost = measureInChild(input, 10 * 1024 * 1024);
    if (!cost.ok) {
        state.SkipWithError("the child did not finish");
        return;
    }
    state.counters["MBps"] = double(cost.inputBytes) / 1e6 / std::max(cost.cpuSeconds, 1e-6);
    state.counters["passes"] = cost.cpuSeconds / std::max(cost.passSeconds, 1e-6);
    state.counters["peak_mib"] = double(cost.peakKiB) / 1024;
    state.counters["input_mib"] = double(cost.inputBytes) / (1024 * 1024);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("infohashProcess", BM_InfohashProcess)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    std::vector<HostileInput> inputs = hostilePages();
    inputs.push_back(benignPage());
    for (HostileInput &input : hostileAnswers())
        inputs.push_back(std::move(input));
    for (HostileInput &input : hostileTorrents())
        inputs.push_back(std::move(input));
    for (const HostileInput &input : inputs) {
        benchmark::RegisterBenchmark(("hostile/" + input.name).c_str(),
                                     [input](benchmark::State &state) { hostile(state, input); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
