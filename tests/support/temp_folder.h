#pragma once
// A fresh folder under the system temporary folder, removed with everything in it.

#include <filesystem>
#include <string>
#include <vector>

namespace btseeker::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string str(const std::string &child = {}) const { return (m_path / child).string(); }

private:
    std::filesystem::path m_path;
};

// Every path below folder, relative to it, sorted.
std::vector<std::string> listTree(const std::filesystem::path &folder);

std::string readFile(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::string &bytes);

}  // namespace btseeker::testing
