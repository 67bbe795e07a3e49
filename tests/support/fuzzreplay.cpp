// Feeds every file named on the command line (folders are walked) to a fuzz
// target once. Linked with a target in place of libFuzzer's driver.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// Under AddressSanitizer one allocation above 1 GB fails the replay, as
// libFuzzer's limit on one allocation fails a fuzzing run: an input that
// makes a parser (or a library it hands the input to) allocate what a length
// field declares shows in the corpus, not only as a slow run.
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=1024";
}

static int runFile(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int main(int argc, char **argv)
{
    int failures = 0, count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto &e : std::filesystem::recursive_directory_iterator(arg))
                if (e.is_regular_file()) {
                    failures += runFile(e.path());
                    ++count;
                }
        } else {
            failures += runFile(arg);
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return failures == 0 && count > 0 ? 0 : 1;
}
