// Inflate speed on real PDF content streams, one stream at a time as a reader meets them: ours
// (FlateDecode, which returns a new string per stream) against zlib used as its manual recommends
// for many streams (one inflateInit, inflateReset per stream, output into a buffer the caller keeps),
// libdeflate (one decompressor for all streams) and memcpy of the decoded bytes as the floor.
// CPU time of the process, three repetitions, the median shown; for all streams and for the
// streams under 1 KB, where the set-up of each stream weighs most. The streams written at bench time
// repeat themselves (about 21:1), which favours long copies; so the same is measured on plain text
// as well: the Markdown and CSV files of the shared folder beside the repository (../shared), one
// zlib stream (level 6) per file. Each corpus prints its compression ratio.
//
//   kivo_bench_inflate <pdf files...>   (bash scripts/bench-deflate.sh writes and passes them)

#include "ContentStreams.h"

#include "CpuTime.h"

#include "pdf/filters/Filters.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Sample {
    std::string compressed;
    std::string decoded;
};

using Decoder = std::function<void(const Sample&)>;

struct Contender {
    const char* name;
    Decoder decode;
};

// CPU seconds per pass over the samples: median of three repetitions of enough passes for ~0.3 s.
std::vector<double> PassSeconds(const std::vector<Contender>& contenders, const std::vector<Sample>& samples)
{
    size_t decodedBytes = 0;
    for (const Sample& s : samples) decodedBytes += s.decoded.size();
    const int passes = int(std::max<size_t>(1, (size_t(60) << 20) / std::max<size_t>(decodedBytes, 1)));
    std::vector<std::vector<double>> runs(contenders.size());
    // Repetitions interleave the contenders, so that a change in the machine's load hits all alike.
    for (int repetition = 0; repetition < 3; ++repetition) {
        for (size_t c = 0; c < contenders.size(); ++c) {
            const double start = CpuSeconds();
            for (int pass = 0; pass < passes; ++pass)
                for (const Sample& s : samples) contenders[c].decode(s);
            runs[c].push_back((CpuSeconds() - start) / passes);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& r : runs) {
        std::sort(r.begin(), r.end());
        medians.push_back(r[1]);
    }
    return medians;
}

void Report(const char* title, const std::vector<Contender>& contenders, const std::vector<Sample>& samples)
{
    size_t compressed = 0, decoded = 0;
    for (const Sample& s : samples) {
        compressed += s.compressed.size();
        decoded += s.decoded.size();
    }
    std::printf("\n%s: %zu streams, %zu bytes compressed, %zu decoded (%.1f:1)\n", title, samples.size(), compressed,
                decoded, double(decoded) / double(std::max<size_t>(compressed, 1)));
    const std::vector<double> seconds = PassSeconds(contenders, samples);
    const double zlib = seconds[1];
    std::printf("%-22s %12s %14s %12s %12s\n", "inflate", "MB/s", "us/stream", "speed/zlib", "speed/ours");
    for (size_t c = 0; c < contenders.size(); ++c)
        std::printf("%-22s %12.1f %14.2f %12.2f %12.2f\n", contenders[c].name, double(decoded) / 1e6 / seconds[c],
                    seconds[c] * 1e6 / double(samples.size()), zlib / seconds[c], seconds[0] / seconds[c]);
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "kivo_bench_inflate: %s\n", what.c_str());
    std::exit(1);
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plain text as a PDF stream holds it: each Markdown and CSV file of the shared folder compressed
// whole by zlib at its default level.
std::vector<Sample> PlainTextSamples()
{
    const std::filesystem::path shared = std::filesystem::path(KIVO_SOURCE_DIR) / ".." / "shared";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared, ec))
        if (entry.path().extension() == ".md" || entry.path().extension() == ".csv") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Sample> samples;
    for (const auto& file : files) {
        std::string text = ReadAll(file);
        if (text.empty()) continue;
        uLongf size = compressBound(uLong(text.size()));
        std::string compressed(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                      uLong(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            Fail("zlib could not compress " + file.string());
        compressed.resize(size);
        if (PdfFilters::FlateDecode(compressed).data != text) Fail(file.string() + ": our inflate differs from the text");
        samples.push_back({std::move(compressed), std::move(text)});
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files(argv + 1, argv + argc);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kivo-bench-inflate";
    std::filesystem::create_directories(folder);
    for (const std::string& written :
         WriteWriterSamples(folder.string(), std::string(KIVO_TEMPLATES_DIR) + "/SchedaSI.pdf"))
        files.push_back(written);

    std::vector<Sample> samples;
    std::map<std::string, int> perFile;
    for (const std::string& file : files) {
        for (ContentStream& stream : FlateContentStreams(file)) {
            // zlib decides what the stream holds; every contender must give exactly that.
            const PdfFilters::DecodeResult ours = PdfFilters::FlateDecode(stream.compressed);
            if (!ours.ok) Fail(stream.source + ": our inflate failed: " + ours.error);
            ++perFile[stream.source];
            samples.push_back({std::move(stream.compressed), ours.data});
        }
    }
    std::filesystem::remove_all(folder);
    if (samples.empty()) Fail("no Flate content streams in the files given");
    for (const auto& [file, count] : perFile) std::printf("corpus: %-40s %5d content streams\n", file.c_str(), count);

    const std::vector<Sample> text = PlainTextSamples();
    size_t largest = 0;
    for (const Sample& s : samples) largest = std::max(largest, s.decoded.size());
    for (const Sample& s : text) largest = std::max(largest, s.decoded.size());
    std::string out(largest, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) Fail("inflateInit failed");
    libdeflate_decompressor* ld = libdeflate_alloc_decompressor();

    auto zlibInflate = [&](const Sample& s) {
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.compressed.data()));
        z.avail_in = uInt(s.compressed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != s.decoded.size()) Fail("zlib failed on a stream");
    };
    auto libdeflateInflate = [&](const Sample& s) {
        size_t size = 0;
        if (libdeflate_zlib_decompress(ld, s.compressed.data(), s.compressed.size(), out.data(), out.size(), &size) !=
                LIBDEFLATE_SUCCESS ||
            size != s.decoded.size())
            Fail("libdeflate failed on a stream");
    };
    const std::vector<Contender> contenders = {
        {"ours (FlateDecode)",
         [](const Sample& s) {
             if (PdfFilters::FlateDecode(s.compressed).data.size() != s.decoded.size()) Fail("our inflate changed its mind");
         }},
        {"zlib (inflateReset)", zlibInflate},
        {"libdeflate", libdeflateInflate},
        {"memcpy (floor)", [&](const Sample& s) { std::memcpy(out.data(), s.decoded.data(), s.decoded.size()); }},
    };
    // Each peer once on every stream against what ours decoded, before any timing.
    std::vector<Sample> checked = samples;
    checked.insert(checked.end(), text.begin(), text.end());
    for (const Sample& s : checked) {
        zlibInflate(s);
        if (out.compare(0, s.decoded.size(), s.decoded) != 0) Fail("zlib and ours disagree on a stream");
        libdeflateInflate(s);
        if (out.compare(0, s.decoded.size(), s.decoded) != 0) Fail("libdeflate and ours disagree on a stream");
    }

    std::vector<Sample> small;
    for (const Sample& s : samples)
        if (s.compressed.size() < 1024) small.push_back(s);
    std::printf("load average at start: %s\n", LoadAverage().c_str());
    Report("all content streams", contenders, samples);
    Report("content streams under 1 KB", contenders, small);
    if (text.empty())
        std::printf("\nplain text: no Markdown or CSV file in ../shared, not measured\n");
    else
        Report("plain text (../shared Markdown and CSV files)", contenders, text);
    std::printf("\nload average at end: %s\n", LoadAverage().c_str());
    inflateEnd(&z);
    libdeflate_free_decompressor(ld);
    return 0;
}
