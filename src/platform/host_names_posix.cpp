// POSIX systems match names with case: a name the program spells in another
// case than the disk is looked up in its directory's listing.
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/text.h"
#include "platform/host_backend.h"
#include "platform/host_names.h"

namespace tav::host {

namespace fs = std::filesystem;

namespace {

// The listing of a directory by upper-cased name: the entry's real name and
// how many entries fold to it.
struct listing {
    fs::file_time_type modified;
    std::unordered_map<std::string, std::pair<std::string, int>> by_upper;
};

// Directories searched for a name in another case are listed once and kept
// while their modification time stays, so a tree of thousands of files costs
// one listing per directory, not one per lookup.  The program's own new files
// drop their directory's listing, since the time may not move within a tick.
std::unordered_map<std::string, listing>& listings() {
    static std::unordered_map<std::string, listing> cache;
    return cache;
}

// The one entry of `dir` whose name equals `component` ignoring case, or an
// empty name when there is none or more than one.
std::string unique_case_match(const fs::path& dir, const std::string& component) {
    fs::path where = dir.empty() ? fs::path(".") : dir;
    std::error_code ec;
    fs::file_time_type modified = fs::last_write_time(where, ec);
    if (ec) return {};
    auto [it, made] = listings().try_emplace(where.string());
    listing& l = it->second;
    if (made || l.modified != modified) {
        l.modified = modified;
        l.by_upper.clear();
        for (fs::directory_iterator d(where, ec), end; !ec && d != end; d.increment(ec)) {
            std::string entry = d->path().filename().string();
            auto& slot = l.by_upper[upper_case(entry)];
            slot.first = entry;
            ++slot.second;
        }
    }
    auto found = l.by_upper.find(upper_case(component));
    return found != l.by_upper.end() && found->second.second == 1 ? found->second.first
                                                                  : std::string();
}

}  // namespace

void detail::forget_listing(const fs::path& dir) {
    listings().erase((dir.empty() ? fs::path(".") : dir).string());
}

std::string detail::posix_spelling(std::string_view name) {
    std::string spelled(name);
    for (char& c : spelled)
        if (c == '\\') c = '/';
    return spelled;
}

fs::path path_as_spelled(std::string_view name) {
    return fs::path(detail::posix_spelling(name));
}

std::string spelling_of(const fs::path& path) {
    return path.native();
}

fs::path resolve(std::string_view name) {
    fs::path as_spelled = path_as_spelled(name);
    if (as_spelled.empty() || detail::exists_here(as_spelled)) return as_spelled;
    fs::path resolved = as_spelled.root_path();
    bool lost = false;  // a component was not found: keep the rest as spelled
    for (const fs::path& part : as_spelled.relative_path()) {
        std::string component = part.string();
        if (lost || component.empty() || component == "." || component == ".." ||
            detail::exists_here(resolved / part)) {
            resolved /= part;
            continue;
        }
        std::string match = unique_case_match(resolved, component);
        if (match.empty()) {
            lost = true;
            resolved /= part;
        } else {
            resolved /= match;
        }
    }
    return resolved;
}

}  // namespace tav::host
