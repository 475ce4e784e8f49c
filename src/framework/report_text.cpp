#include "framework/report_text.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace norvane::framework {
namespace {

constexpr std::size_t kGap = 2;

std::size_t charCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string trimmedLine(std::string_view line) {
    return std::string(platform::trimRight(line)) + "\n";
}

std::string centred(const std::string& text, std::size_t width) {
    const std::size_t chars = charCount(text);
    if (chars >= width) return text;
    return std::string((width - chars) / 2, ' ') + text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
    const std::size_t chars = charCount(text);
    return chars >= width ? text : std::string(width - chars, ' ') + text;
}

// The width each column gets; see the header for the rule.
std::vector<std::size_t> columnWidths(const report::Document& document, std::size_t width) {
    const std::size_t count = document.columns.size();
    std::vector<std::size_t> natural(count, 0);
    std::vector<std::size_t> weight(count, 1);
    for (std::size_t i = 0; i < count; ++i) {
        natural[i] = charCount(document.columns[i].caption);
        weight[i] = static_cast<std::size_t>(std::max(1, document.columns[i].weight));
    }
    auto measure = [&](const std::vector<report::Row>& rows) {
        for (const report::Row& row : rows)
            for (std::size_t i = 0; i < std::min(count, row.cells.size()); ++i)
                natural[i] = std::max(natural[i], charCount(row.cells[i]));
    };
    measure(document.rows);
    measure(document.totals);

    const std::size_t gaps = count > 1 ? kGap * (count - 1) : 0;
    const std::size_t room = width > gaps ? width - gaps : 0;
    const std::size_t needed = std::accumulate(natural.begin(), natural.end(), std::size_t{0});
    std::vector<std::size_t> widths = natural;
    if (needed <= room) {
        // The room left over goes to the columns by weight; what rounding leaves to the first
        // of the heaviest.
        const std::size_t extra = room - needed;
        const std::size_t total = std::accumulate(weight.begin(), weight.end(), std::size_t{0});
        std::size_t given = 0;
        for (std::size_t i = 0; i < count; ++i) {
            widths[i] += extra * weight[i] / total;
            given += extra * weight[i] / total;
        }
        if (count > 0)
            widths[std::max_element(weight.begin(), weight.end()) - weight.begin()] +=
                extra - given;
        return widths;
    }
    // Too narrow: the narrowest column keeps its width while it needs no more than an even
    // share of what is left, then the next narrowest, and so on; the others share the rest by
    // weight.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return natural[a] < natural[b]; });
    std::vector<bool> fixed(count, false);
    std::size_t left = room;
    std::size_t open = count;
    for (std::size_t i : order) {
        if (natural[i] * open > left) break;
        fixed[i] = true;
        left -= natural[i];
        --open;
    }
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (!fixed[i]) total += weight[i];
    for (std::size_t i = 0; i < count; ++i)
        if (!fixed[i]) widths[i] = left * weight[i] / total;
    return widths;
}

std::string tableLine(const report::Document& document, const std::vector<std::size_t>& widths,
                      const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) line.append(kGap, ' ');
        const std::string cell = i < cells.size() ? cells[i] : std::string();
        const std::size_t chars = charCount(cell);
        const std::size_t pad = chars < widths[i] ? widths[i] - chars : 0;
        switch (document.columns[i].align) {
            case report::Align::Left:
                line += cell;
                line.append(pad, ' ');
                break;
            case report::Align::Right:
                line.append(pad, ' ');
                line += cell;
                break;
            case report::Align::Center:
                line.append(pad / 2, ' ');
                line += cell;
                line.append(pad - pad / 2, ' ');
                break;
        }
    }
    return trimmedLine(line);
}

}  // namespace

std::string reportText(const report::Document& document, std::size_t width) {
    const std::vector<std::size_t> widths = columnWidths(document, width);
    const std::string rule = std::string(width, '-') + "\n";
    std::string out = trimmedLine(centred(document.title, width));
    for (const std::string& line : document.heading) out += trimmedLine(centred(line, width));
    if (!document.printed.empty())
        out += trimmedLine(rightAligned("Printed: " + document.printed, width));
    out += rule;
    if (!document.columns.empty()) {
        std::vector<std::string> captions;
        for (const report::Column& column : document.columns) captions.push_back(column.caption);
        out += tableLine(document, widths, captions);
        out += rule;
    }
    for (const report::Row& row : document.rows) out += tableLine(document, widths, row.cells);
    if (document.rows.empty()) out += trimmedLine(document.emptyText);
    out += rule;
    if (!document.totals.empty()) {
        for (const report::Row& row : document.totals)
            out += tableLine(document, widths, row.cells);
        out += rule;
    }
    for (const std::string& line : document.footer) out += trimmedLine(line);
    return out;
}

}  // namespace norvane::framework
