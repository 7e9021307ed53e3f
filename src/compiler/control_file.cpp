#include "compiler/control_file.h"

#include <vector>

#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

namespace {

std::optional<control_text> read_text(const std::string& name) {
    std::optional<std::vector<unsigned char>> bytes = host::read_file(name);
    if (!bytes) return std::nullopt;
    control_text t;
    t.text.assign(bytes->begin(), bytes->end());
    // Editors on Windows begin UTF-8 files with a byte-order mark.
    if (t.text.starts_with("\xEF\xBB\xBF")) t.at = 3;
    return t;
}

// The length of the line end at `at`: 1 for LF, 2 for CR LF, else 0.
std::size_t line_end(const std::string& s, std::size_t at) {
    if (at < s.size() && s[at] == '\n') return 1;
    if (at + 1 < s.size() && s[at] == '\r' && s[at + 1] == '\n') return 2;
    return 0;
}

}  // namespace

std::vector<std::string> control_file_forms(const std::string& name) {
    std::vector<std::string> forms{name};
    for (const char* ext : {".SGN", ".RES"}) {
        forms.push_back(forms.back());
        set_extension(forms.back(), ext);
    }
    return forms;
}

std::optional<control_text> open_control_file(const std::string& name) {
    for (const std::string& form : control_file_forms(name))
        if (std::optional<control_text> t = read_text(form)) return t;
    return std::nullopt;
}

std::optional<std::string> find_control_file(const std::string& name) {
    for (const std::string& form : control_file_forms(name))
        if (host::file_exists(form) && !host::is_directory(form)) return form;
    return std::nullopt;
}

bool read_control_line(control_text& t, std::string& line) {
    line.clear();
    const std::string& s = t.text;
    if (t.at >= s.size()) return false;
    std::size_t start = t.at;
    std::size_t end = start;
    while (end < s.size() && end - start < max_control_line && line_end(s, end) == 0) ++end;
    line.assign(s, start, end - start);
    // A line cut at the limit whose end follows is still one line.
    t.at = end + line_end(s, end);
    return true;
}

}  // namespace tav
