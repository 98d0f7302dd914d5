// The lesson among its neighbours and the pupil's history with it: the breadcrumb, the chapter
// track, the file panel and its attempt lines.

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "framework/runtime.h"
#include "web/screens/lecon/lecon.h"
#include "web/route/route.h"
#include "web/ui/widgets.h"

namespace vorla {

using framework::Node;

namespace {

// Hidden from assistive technology, so a screen reader goes from crumb to crumb without reading
// the sign.
Node separator() { return framework::span({.attrs = {{"aria-hidden", "true"}}}, "›"); }

// The title with its first character in lower case (full mapping), the rest as it stands.
std::string objective_of(const std::string& title) {
    // U8_NEXT reads a byte before anything else, so an empty title has to leave here.
    if (title.empty()) return {};
    const auto* s = reinterpret_cast<const std::uint8_t*>(title.data());
    std::int32_t i = 0;
    UChar32 c;
    // A UTF-8 character takes at most four bytes, so four are enough to read the first one, and
    // the bound keeps the cast to 32 bits exact. Afterwards i is the character's length: 2 for the
    // "É" of "Écrire", which becomes "écrire".
    U8_NEXT(s, i, static_cast<std::int32_t>(std::min<std::size_t>(title.size(), 4)), c);
    // ICU reports ill-formed UTF-8 as a negative value; the title is then kept whole rather than
    // cut inside a broken sequence.
    if (c < 0) return title;
    const auto first = static_cast<std::size_t>(i);
    // The lower-case form may differ in length from the original, so the text is joined anew
    // instead of overwritten in place.
    return lower_case(std::string_view(title).substr(0, first)) + title.substr(first);
}

// ---- RFC 3339 -----------------------------------------------------------------------------------

bool digits_at(std::string_view s, std::size_t at, std::size_t n, int& out) {
    // The bounds are checked here, so callers may ask for a position past the end and simply get
    // false. After a false, out may be unset or half built and must not be read.
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        // Builds the number from the left: "2024" passes through 2, 20 and 202. Calls here ask for
        // four digits at most, far from overflowing an int.
        out = out * 10 + (s[k] - '0');
    }
    return true;
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; the caller tests that first.
int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // January and February are counted with the year before, which puts the leap day at the end of
    // the shifted year, where it moves no other month.
    y -= m <= 2;
    // Division in C++ truncates toward zero, so negative years are moved down first to get the
    // floor. That keeps yoe, the year within its 400-year era, between 0 and 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: the month is renumbered from March = 0, and the integer formula yields
    // the days before it, 0 for March and 31 for April.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves the origin to 1970. For 1970-01-01 the year becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The instant of an RFC 3339 date-time, in whole seconds since the epoch (the fraction dropped).
std::optional<std::int64_t> read_rfc3339(std::string_view s) {
    int year, month, day, hour, minute, second;
    // The length test stands before the first direct index. The fixed part, up to the seconds,
    // fills 19 characters, so the separators can then be read without further checks.
    if (!digits_at(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits_at(s, 5, 2, month) || s[7] != '-' ||
        !digits_at(s, 8, 2, day))
        return std::nullopt;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
    if (!digits_at(s, 11, 2, hour) || s[13] != ':' || !digits_at(s, 14, 2, minute) || s[16] != ':' ||
        !digits_at(s, 17, 2, second))
        return std::nullopt;
    // The order matters: the month's range is settled before days_in_month uses it as an index.
    // Second 60 is let through for leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;
    std::size_t at = 19;
    if (at < s.size() && s[at] == '.') {
        const std::size_t fraction = ++at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        // A dot must be followed by at least one digit, so "12:00:05.Z" is refused.
        if (at == fraction) return std::nullopt;
    }
    // The zone is mandatory: a time that ends here names no definite instant and is refused.
    if (at >= s.size()) return std::nullopt;
    std::int64_t offset = 0;
    if (s[at] == 'Z' || s[at] == 'z') {
        ++at;
    } else if (s[at] == '+' || s[at] == '-') {
        int oh, om;
        // The short-circuit keeps s[at + 3] within bounds; digits_at checks its own range. The
        // offset must have the form "+02:00", with the colon.
        if (!digits_at(s, at + 1, 2, oh) || at + 3 >= s.size() || s[at + 3] != ':' || !digits_at(s, at + 4, 2, om) ||
            oh > 23 || om > 59)
            return std::nullopt;
        // Local time is ahead of UTC by a positive offset, so the offset is subtracted at the end:
        // 10:30:00+02:00 gives 7200 and the instant 08:30:00 UTC.
        offset = (s[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (at != s.size()) return std::nullopt;
    // A leap second (":60") is read as the first second of the next minute.
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

constexpr const char* kMonths[] = {"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                   "juil.", "août", "sept.", "oct.", "nov.", "déc."};

// For 0 to 99 only, which covers hours and minutes: 7 gives "07".
std::string two_digits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

}  // namespace

// ---- Numbers of the notebook --------------------------------------------------------------------

AttemptScore attempt_score(const LessonAttempt& attempt) {
    AttemptScore score{attempt.total, attempt.errors};
    // Errors are held between 0 and the total: 12 errors out of 10 count as 10, and -1 as 0. A
    // total of 0 or less is left alone, since std::clamp needs ordered bounds; callers must
    // therefore test the total before dividing by it.
    if (score.total > 0) score.errors = std::clamp<std::int64_t>(score.errors, 0, score.total);
    return score;
}

// The best whole percentage among the attempts that have a total. No such attempt gives nullopt,
// which is not the same as 0: the chapter track shows "—" for the one and "0%" for the other.
std::optional<std::int64_t> best_score(const std::vector<LessonAttempt>& attempts) {
    std::optional<std::int64_t> best;
    for (const LessonAttempt& attempt : attempts) {
        const AttemptScore s = attempt_score(attempt);
        if (s.total <= 0) continue;
        // Adding 0.5 before the floor rounds halves up: 7 right out of 8 is 87.5 and becomes 88.
        const auto score = saturate_floor<std::int64_t>(
            static_cast<double>(s.right()) / static_cast<double>(s.total) * 100 + 0.5);
        if (!best || score > *best) best = score;
    }
    return best;
}

std::string attempt_note_text(const LessonAttempt& attempt) {
    const AttemptScore s = attempt_score(attempt);
    // An attempt without a total has no mark to compute, and this also avoids a division by zero.
    if (s.total <= 0) return "à la main";
    // The mark is brought to 20 and rounded to a whole number, halves away from zero: 7 right out
    // of 8 is 17.5 and reads "18/20".
    const double note = std::round(static_cast<double>(s.right()) / static_cast<double>(s.total) * 20);
    return format_int(std::max<std::int64_t>(0, saturate_floor<std::int64_t>(note))) + "/20";
}

std::string attempt_date_text(std::string_view at) {
    // A text that cannot be read as a date is shown as received, so the line is not left blank.
    const std::optional<std::int64_t> instant = read_rfc3339(at);
    if (!instant) return std::string(at);
    // Without readable time-zone rules the C library reads the time as UTC.
    const auto t = static_cast<std::time_t>(*instant);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one. It returns null when
    // the year does not fit, and the raw text is then shown.
    if (localtime_r(&t, &local) == nullptr) return std::string(at);
    // tm_mon runs from 0 to 11 and indexes kMonths directly. The day is not padded but the time
    // is, as in "5 mars, 09:07".
    return std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon] + ", " + two_digits(local.tm_hour) + ":" +
           two_digits(local.tm_min);
}

// ---- Components ---------------------------------------------------------------------------------

Node Breadcrumb(const BreadcrumbProps& props) {
    using namespace framework;
    constexpr const char* crumb = "rounded-full px-2 py-1 hover:bg-muted hover:text-foreground";
    // The lesson itself closes the trail as plain text marked as the current page; the three
    // crumbs before it are links, from the hall down to the subject.
    return nav({.cls = "flex flex-wrap items-center gap-1 text-muted-foreground text-sm",
                .attrs = {{"aria-label", "Fil d'Ariane"}}},
               route_link(Route::Hall{},
                          {.cls = "flex items-center gap-1 rounded-full px-2 py-1 hover:bg-muted hover:text-foreground"},
                          icon("Home", "size-3.5"), "Hall"),
               separator(), route_link(Route::Classe{props.level}, {.cls = crumb}, props.level_label), separator(),
               route_link(Route::Curriculum{props.level, props.subject}, {.cls = crumb}, props.subject_title),
               separator(),
               span({.cls = "truncate px-2 py-1 font-semibold text-foreground", .attrs = {{"aria-current", "page"}}},
                    props.lesson_title));
}

Node ChapterTrack(const ChapterTrackProps& props) {
    using namespace framework;
    const auto carnet = use_context<CarnetCtx>().carnet;
    std::vector<Node> chips;
    const auto& lessons = props.lesson.chapter.lessons;
    chips.reserve(lessons.size());
    for (const LessonRefUi& l : lessons) {
        // One key serves for both lookups in the notebook, the done mark and the attempts, so both
        // must have been recorded under level, subject and code.
        const std::string key = lesson_item_key(props.level, props.subject, l.code);
        const bool current = l.code == props.code;
        const bool done = is_done(carnet, key);
        const std::optional<std::int64_t> best = best_score(attempts_of(carnet, key));
        // Being the open lesson wins over being done: a done lesson that is open gets the current
        // style.
        std::string cls =
            current ? "flex h-8 items-center gap-1.5 rounded-full border border-or bg-or/15 px-2.5 font-medium text-xs"
            : done  ? "flex h-8 items-center gap-1.5 rounded-full border border-or/50 bg-or/5 px-2.5 font-medium text-xs"
                    : "flex h-8 items-center gap-1.5 rounded-full border border-border bg-card px-2.5 font-medium "
                      "text-muted-foreground text-xs";
        // The empty case comes first because the next test reads the value. 79 stays muted, 80 is
        // highlighted.
        const char* score_cls = !best        ? "text-muted-foreground/60 tabular-nums"
                                : *best < 80 ? "text-muted-foreground tabular-nums"
                                             : "font-semibold text-or-sombre-survol tabular-nums";
        chips.push_back(route_link(Route::Lecon{props.level, props.subject, l.code},
                                   {.cls = std::move(cls),
                                    .attrs = {{"aria-current", current ? "step" : "false"}, {"title", l.title}}},
                                   span({.cls = "tabular-nums"}, l.code),
                                   span({.cls = score_cls}, best ? format_int(*best) + "%" : std::string("—"))));
    }
    return element("div", {.cls = "flex flex-wrap items-center gap-1.5"}, std::move(chips));
}

Node LessonFilePanel(const LessonFilePanelProps& props) {
    using namespace framework;
    const auto& lessons = props.lesson.chapter.lessons;
    const std::uint64_t count = lessons.size();
    // Positions count from 1, so the third of eight lessons reads "Leçon 3 / 8". A code that the
    // chapter does not list leaves the position at 1.
    std::uint64_t position = 1;
    for (std::size_t k = 0; k < lessons.size(); ++k) {
        if (lessons[k].code == props.lesson.code) {
            position = k + 1;
            break;
        }
    }
    constexpr const char* card = "flex flex-col gap-2 rounded-2xl border bg-card p-5";
    constexpr const char* caption = "font-semibold text-muted-foreground text-xs uppercase tracking-wider";
    // French keeps the singular for zero as well as one, hence the test "<= 1" below: "0 faite",
    // "1 faite", "2 faites".
    const std::string done = std::to_string(props.chapter_done);

    std::vector<Node> attempts;
    if (props.attempts.empty()) {
        attempts.push_back(p({.cls = "text-muted-foreground text-sm"}, "Aucune tentative pour l'instant."));
    } else {
        std::vector<Node> rows;
        rows.reserve(props.attempts.size());
        // Rows keep the order in which the attempts were passed; nothing is sorted here.
        for (const LessonAttempt& a : props.attempts) rows.push_back(component(AttemptRow, AttemptRowProps{a}));
        attempts.push_back(element("div", {.cls = "flex flex-col"}, std::move(rows)));
    }
    std::vector<Node> attempts_card;
    attempts_card.push_back(p({.cls = caption}, "Tentatives"));
    for (Node& n : attempts) attempts_card.push_back(std::move(n));

    return div(
        {.cls = "flex flex-col gap-4"},
        div({.cls = "grid gap-4 md:grid-cols-3"},
            div({.cls = card},
                p({.cls = caption}, "Chapitre " + props.lesson.chapter.code + " · " + props.lesson.chapter.title),
                p({.cls = "font-heading font-bold text-3xl"}, "Leçon " + std::to_string(position),
                  span({.cls = "font-normal text-base text-muted-foreground"}, " / " + std::to_string(count))),
                component(ProgressBar, ProgressBarProps{props.chapter_done, count, "bg-border"}),
                p({.cls = "text-muted-foreground text-xs"},
                  done + (props.chapter_done <= 1 ? " faite dans le chapitre" : " faites dans le chapitre"))),
            div({.cls = card}, p({.cls = caption}, "Objectif de la leçon"),
                p({.cls = "text-sm leading-relaxed"}, "Maîtriser : " + objective_of(props.lesson.title) + ".")),
            element("div", {.cls = card}, std::move(attempts_card))),
        route_link(Route::Curriculum{props.level, props.subject},
                   {.cls = "flex items-center justify-start self-start rounded-md px-2 py-1 text-muted-foreground "
                           "text-sm hover:bg-muted/40"},
                   icon("ArrowLeft", "mr-1.5 size-4"), "Toutes les leçons"));
}

Node AttemptRow(const AttemptRowProps& props) {
    using namespace framework;
    const AttemptScore s = attempt_score(props.attempt);
    Node bar;
    // Without a total the bar stays a default Node and the row shows only the date and "à la
    // main". The test also keeps a negative total out of the unsigned cast below.
    if (s.total > 0) {
        const char* cls = s.errors == 0 ? "flex-none text-[11px] text-muted-foreground tabular-nums"
                                        : "flex-none font-semibold text-[11px] text-red-600 tabular-nums";
        // The clamped count is used, so the number of errors shown cannot exceed the total.
        const std::string errors = s.errors == 0   ? std::string("sans faute")
                                   : s.errors == 1 ? std::string("1 erreur")
                                                   : format_int(s.errors) + " erreurs";
        bar = div({.cls = "flex items-center gap-3"},
                  div({.cls = "flex-1"}, component(ProgressBar, ProgressBarProps{static_cast<std::uint64_t>(s.right()),
                                                                                 static_cast<std::uint64_t>(s.total),
                                                                                 "bg-border"})),
                  span({.cls = cls}, errors));
    }
    return div({.cls = "flex flex-col gap-1.5 border-b py-2.5 last:border-b-0"},
               div({.cls = "flex items-center justify-between gap-3 text-sm"},
                   span({.cls = "text-muted-foreground"}, attempt_date_text(props.attempt.at)),
                   span({.cls = "font-semibold tabular-nums"}, attempt_note_text(props.attempt))),
               std::move(bar));
}

}  // namespace vorla
