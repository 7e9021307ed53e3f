#include "compiler/control_file.h"

#include <vector>

#include "common/fail.h"
#include "common/progress.h"
#include "platform/file_names.h"
#include "platform/host.h"

namespace tav {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

std::optional<control_text> read_text(const std::string& name) {
    std::optional<std::vector<unsigned char>> bytes = host::read_file(name);
    if (!bytes) return std::nullopt;
    control_text t;
    t.text.assign(bytes->begin(), bytes->end());
    t.name = name;
    // Editors on Windows begin UTF-8 files with a byte-order mark.
    if (t.text.starts_with(utf8_bom)) t.at = utf8_bom.size();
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

text_kind kind_of_text(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return text_kind::utf16;
    if (bytes.starts_with(utf8_bom)) bytes.remove_prefix(utf8_bom.size());
    // The first line with its line end, which in UTF-16 little-endian is the
    // LF and the NUL behind it.
    std::size_t lf = bytes.substr(0, max_control_line).find('\n');
    std::string_view line =
        bytes.substr(0, lf == std::string_view::npos ? max_control_line : lf + 2);
    std::size_t nuls[2] = {0, 0};
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '\0') ++nuls[i % 2];
    if (nuls[0] + nuls[1] == 0) return text_kind::text;
    // UTF-16 text of the characters a control file uses has a NUL in every
    // other byte, all on the same side of each pair.
    const std::size_t one_side = nuls[0] == 0 ? nuls[1] : nuls[1] == 0 ? nuls[0] : 0;
    return 4 * one_side >= line.size() ? text_kind::utf16 : text_kind::binary;
}

std::optional<control_text> open_control_file(const std::string& name) {
    for (const std::string& form : control_file_forms(name)) {
        std::optional<control_text> t = read_text(form);
        if (!t) continue;
        switch (kind_of_text(t->text)) {
            case text_kind::text:
                return t;
            case text_kind::utf16:
                print_message("Fatal: %s is UTF-16 text; save it as UTF-8 or ASCII\n",
                              form.c_str());
                end_run(exit_error);
            case text_kind::binary:
                print_message("Fatal: %s is not a text file\n", form.c_str());
                end_run(exit_error);
        }
    }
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
