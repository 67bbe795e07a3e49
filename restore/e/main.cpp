// e: the fallback opener beside RESTORE. It is asked to open a file that was
// not found; the path is in e.txt of its folder. This stand-in only tells
// what was asked on its error output.

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

int main()
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    folder = folder.substr(0, folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
    std::ifstream in(folder + "/e.txt");
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::fprintf(stderr, "e: not found: %s\n", line.c_str());
    return 0;
}
