// Test helper: a database program that leaves a mark when it starts. Each
// start adds the line "started" to the file "started" beside the executable;
// given a number of seconds it then waits that long (until it is closed).

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    char self[PATH_MAX + 1] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0)
        return 2;
    std::string mark(self, size_t(n));
    mark = mark.substr(0, mark.rfind('/')) + "/started";
    std::FILE *f = std::fopen(mark.c_str(), "a");
    if (!f)
        return 2;
    std::fputs("started\n", f);
    std::fclose(f);
    if (argc > 1)
        ::sleep(unsigned(std::atoi(argv[1])));
    return 0;
}
