/*
 * Builds one self-contained HTML page that reports a class's exercises: a header with the filter
 * and any load errors, an overview section, and unless only the summary is asked for, a section
 * per pupil with a table of ranges and SVG charts. ReportHtml fills a Writer with the report,
 * texts, locale and the ranges to list, then calls head, overview and pupil in page order; every
 * Writer method appends to the one shared `html` string, so the order of calls is the order of the
 * page. The charts share Frame, Scale, RoundScale and ValueY for their geometry. A small inline
 * script sorts the overview table by each cell's data-sort value.
 */
#include "export/report_html.h"

#include "export/report_texts.h"
#include "export/visible_text.h"
#include "util/text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace {

// Most points a chart draws; more days fold into weeks or months, which
// also bounds the page: some 30 pupils x 4 ranges x 30 points.
constexpr int kChartPoints = 30;
// Most points of the small speed curve in the overview's change column, passed to DateSeries.
constexpr int kSparkPoints = 24;
// Most bars of the class's exercises per day (two months), else per week and so on.
constexpr int kBars = 62;

// A stored text (or a message naming a file) in the page: escaped, and with
// the characters that would act rather than show as U+FFFD.
QString E(const QString& text) { return VisibleText(text, Tabs::Replace).toHtmlEscaped(); }

// Locale-free, with a dot and two decimals, for data-sort and data-value attributes. This lets the
// sorting script's parseFloat read them whatever the report's language is.
QString Plain(double value) { return QString::number(value, 'f', 2); }

// A chart's size and margins, in the SVG's units.
struct Frame {
    // The margins leave room for the value labels on the left and for the dates and the axis title
    // below the plot.
    int width, height, left, right, top, bottom;

    // For example, the line chart's 560 wide frame with margins of 44 and 12 leaves 504 units to
    // plot.
    int plotWidth() const { return width - left - right; }
    int plotHeight() const { return height - top - bottom; }
};

// A chart's vertical scale: from 0 to `top` in `steps` grid steps.
struct Scale {
    // The defaults (top 1, five steps) stand when no value is positive.
    double top = 1;
    int steps = 5;

    // For example, a top of 20 in 4 steps gives grid lines every 5.
    double step() const { return top / steps; }
};

// A round top of a chart's scale, 1, 2 or 5 times a power of ten, in round
// steps: fifths of 1 and 5, quarters of 2.
Scale RoundScale(double topValue)
{
    Scale scale;
    // Zero, negative or no data keeps the default scale and also keeps log10 away from a
    // non-positive value.
    if (topValue <= 0)
        return scale;
    // Worked values: 37 gives power 10, and 37 is above 20 but not above 50, so the scale is 50 in
    // 5 steps of 10. 15 gives 20 in 4 steps of 5. 0.8 gives power 0.1 and mantissa 10, so power
    // becomes 1 and the scale is 1 in 5 steps of 0.2. An exact power such as 100 stays 100.
    double power = std::pow(10.0, std::floor(std::log10(topValue)));
    const double mantissa = topValue <= power       ? 1
                            : topValue <= 2 * power ? 2
                            : topValue <= 5 * power ? 5
                                                    : 10;
    if (mantissa == 10)
        power *= 10;
    scale.top = (mantissa == 10 ? 1 : mantissa) * power;
    scale.steps = mantissa == 2 ? 4 : 5;
    return scale;
}

// Where `value` stands on a chart's vertical axis. A negative count (a
// damaged record) stays on the axis.
double ValueY(const Frame& frame, const Scale& scale, double value)
{
    // SVG y grows downwards, hence 1 minus the fraction. With top margin 28, plot height 156 and a
    // scale top of 50, a value of 25 lands at 28 + 156 × 0.5 = 106.
    return frame.top + frame.plotHeight() * (1.0 - std::max(0.0, value) / scale.top);
}

// How the `i`th of `labels` dates under an axis is anchored: the first at
// its start, the last at its end, the others (and a lone one) at the middle.
QString LabelAnchor(qint64 i, qint64 labels)
{
    // The lone-label case is tested first, so a single date is centred even though its index is 0.
    return labels == 1       ? QStringLiteral("middle")
           : i == 0          ? QStringLiteral("start")
           : i == labels - 1 ? QStringLiteral("end")
                             : QStringLiteral("middle");
}

// The value a point's chart draws: the speed or the errors.
double ChartValue(const SeriesPoint& point, bool speed)
{
    return speed ? point.speed : point.errors;
}

// The class of a chart's line and dots, which gives them their colour.
QString SeriesKind(bool speed)
{
    return speed ? QStringLiteral("speed") : QStringLiteral("errors");
}

// A chart's line through its points, and a dot on each with its date and value.
template <typename PlaceX, typename PlaceY>
QString SeriesLine(const std::vector<SeriesPoint>& points, bool speed, PlaceX x, PlaceY y)
{
    const QString kind = SeriesKind(speed);
    QStringList coordinates;
    QString dots;
    for (const SeriesPoint& point : points) {
        const double value = ChartValue(point, speed);
        // Each point's "x,y" text is made once with one decimal. The dot's cx and cy are cut back
        // out of it at the comma, so the dots sit exactly on the polyline's vertices.
        const QString at =
            QStringLiteral("%1,%2").arg(x(point.date), 0, 'f', 1).arg(y(value), 0, 'f', 1);
        coordinates << at;
        dots +=
            QStringLiteral("<circle class=\"pt %1\" cx=\"%2\" cy=\"%3\" r=\"3\" data-date=\"%4\" "
                           "data-value=\"%5\"/>")
                .arg(kind, at.section(QLatin1Char(','), 0, 0), at.section(QLatin1Char(','), 1, 1),
                     point.date.toString(Qt::ISODate), Plain(value));
    }
    // The polyline comes before the dots, so the dots are painted over the line.
    return QStringLiteral("<polyline class=\"line %1\" points=\"%2\"/>\n%3\n")
        .arg(kind, coordinates.join(QLatin1Char(' ')), dots);
}

// A chart's legend, top left from `left`: a piece of its line and the series' name.
QString Legend(bool speed, int left, const QString& seriesName)
{
    // The sample line runs 24 units from `left` at y 12, inside the top margin, and the name
    // starts 6 units after its end.
    return QStringLiteral("<g class=\"legend\"><line class=\"line %1\" x1=\"%2\" y1=\"12\" "
                          "x2=\"%3\" y2=\"12\"/>"
                          "<text x=\"%4\" y=\"16\">%5</text></g>\n")
        .arg(SeriesKind(speed))
        .arg(left)
        .arg(left + 24)
        .arg(left + 30)
        .arg(seriesName);
}

// The range of a pupil's last exercise; none without exercises.
const RangeReport* LatestRange(const PupilReport& pupil)
{
    // Treats each range's back() exercise as its last one. On equal finishing times, the range
    // earlier in pupil.ranges is kept because the comparison is strict.
    const RangeReport* latest = nullptr;
    for (const RangeReport& range : pupil.ranges)
        if (!range.exercises.empty() &&
            (!latest || range.exercises.back().finishedAt > latest->exercises.back().finishedAt))
            latest = &range;
    return latest;
}

// Collects the page in `html` while reading the report; it holds the report by reference, so the
// report must outlive the Writer. Its fields are set in this order by the aggregate initialisation
// in ReportHtml.
struct Writer {
    const ClassReport& report;
    ReportTexts t;
    // Formats the shown numbers, such as a decimal comma in Russian; ReportHtml turns off its
    // group separators.
    QLocale locale;
    // When set, the pupils' sections are not written, and the overview's nicks are not links to
    // them.
    bool summaryOnly = false;
    QString html;
    // Filled by ReportHtml from the filter's ranges, in the filter's order.
    QStringList ranges; // the ranges someone practised, else all

    QString number(double value, int decimals = 1) const
    {
        // Locale-aware, so it goes only into visible text, never into data-sort values.
        return locale.toString(value, 'f', decimals);
    }
    // A change with its sign: "+3,2", "−1,0"; no sign for 0.
    QString signedNumber(double value) const
    {
        // The sign is decided on the rounded text, so a tiny change such as −0.04 prints as the
        // plain zero text rather than as a signed zero. The minus is U+2212, not a hyphen.
        const QString text = number(std::abs(value));
        if (text == number(0.0))
            return text;
        return (value > 0 ? QStringLiteral("+") : QStringLiteral("−")) + text;
    }
    // A median of counts, whole or a half.
    QString count(double value) const { return number(value, value == std::floor(value) ? 0 : 1); }
    // A chart's horizontal grid lines, one a step from 0 to the scale's top,
    // each with its value left of the axis.
    QString gridLines(const Frame& frame, const Scale& scale, int decimals) const
    {
        QString svg;
        // The loop is inclusive, so 5 steps draw 6 lines, from 0 up to the top.
        for (int i = 0; i <= scale.steps; ++i) {
            const double value = scale.step() * i;
            const double at = ValueY(frame, scale, value);
            // The value is right-aligned 4 units left of the axis, and its baseline sits 4 units
            // below the line so the text looks centred on it.
            svg += QStringLiteral("<line class=\"grid\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>"
                                  "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>\n")
                       .arg(frame.left)
                       .arg(at, 0, 'f', 1)
                       .arg(frame.left + frame.plotWidth())
                       .arg(frame.left - 4)
                       .arg(at + 4, 0, 'f', 1)
                       .arg(number(value, decimals));
        }
        return svg;
    }
    // The sentence naming a pupil whose profile's totals differ from the tables'.
    QString totalsDifferText(const PupilReport& pupil) const
    {
        // Both callers reach this only when unfiltered() and profileTotalsDiffer() hold. The table
        // side uses the same rounded seconds as the overview's time cell.
        return t.totalsDiffer.arg(E(pupil.nick), DurationText(*pupil.profileSeconds),
                                  QString::number(*pupil.profilePoints),
                                  DurationText(std::llround(pupil.totalSeconds())),
                                  QString::number(pupil.totalPoints()));
    }
    // True when the report holds every exercise of every table, so that the
    // profiles' totals compare with the tables'.
    bool unfiltered() const
    {
        // Any date bound or named range means part of the exercises are left out, so totals would
        // not compare.
        return !report.filter.since && !report.filter.until && !report.filter.rangeNamed;
    }
    QString date(const QDate& day) const
    {
        // The date format follows the texts' language, not the locale: day.month.year for Russian,
        // ISO otherwise.
        return day.toString(t.lang == QLatin1String("ru") ? QStringLiteral("dd.MM.yyyy")
                                                          : QStringLiteral("yyyy-MM-dd"));
    }
    QString dateTime(const QDateTime& when) const
    {
        // Time in 24-hour hours and minutes, without seconds.
        return date(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm"));
    }
    QString weekText() const
    {
        // Both ends are shown, from weekStart to the report's day, joined by an en dash.
        return date(report.weekStart()) + QStringLiteral("–") + date(report.day);
    }
    bool inWeek(const RangeReport& range) const
    {
        // A range counts as practised in the week when it has at least one exercise between
        // weekStart and the report's day.
        return range.exercisesIn(report.weekStart(), report.day) > 0;
    }
    // The reasons for attention of a range, one per rule; empty: none.
    QStringList reasons(const RangeReport& range) const;
    // Those of every range of the pupil.
    QStringList attention(const PupilReport& pupil) const;

    void head(const QDateTime& madeAt);
    void overview();
    void classActivity();
    void overviewHead();
    void overviewRow(const PupilReport& pupil, int index);
    void activityCells(const PupilReport& pupil);
    void mainRangeCells(const PupilReport& pupil);
    QString trend(const PupilReport& pupil, const RangeReport& main) const;
    void cell(const QString& sort, const QString& text, const QString& extra = QString());
    void medians();
    void medianCell(const QString& text);
    void medianRangeCells(const std::vector<const RangeReport*>& mains);
    void notes();
    void pupil(const PupilReport& pupil, int index);
    void pupilHead(const PupilReport& pupil, int index);
    void rangesTable(const PupilReport& pupil);
    void rangeRow(const PupilReport& pupil, const QString& rangeText);
    void rangeCharts(const RangeReport& range, int index);
    QString chartNumbers(const std::vector<SeriesPoint>& points, const QString& rangeText) const;
    QString chart(const std::vector<SeriesPoint>& points, bool speed, const QString& title,
                  const QString& id);
    QString chartDescription(const std::vector<SeriesPoint>& points, bool speed,
                             const QString& seriesName) const;
    QString barChart(const std::vector<SeriesPoint>& bars, const QString& title, const QString& id);
    QString barRects(const std::vector<SeriesPoint>& bars, const Frame& frame, const Scale& scale,
                     double slot) const;
    QString barDates(const std::vector<SeriesPoint>& bars, const Frame& frame, double slot) const;
    QString svgStart(const QString& kind, const QString& id, const Frame& frame,
                     const QString& title, const QString& description) const;
    QString dateLabel(double x, const Frame& frame, qint64 i, qint64 labels,
                      const QDate& day) const;
    QString xAxisTitle(const Frame& frame) const;
};

// The only stylesheet, placed inline in the head; the page's Content-Security-Policy allows inline
// styles and scripts and nothing else. The print rules fit A4: they hide sparklines, the figures'
// details and the sort hint, remove the sort arrows, and give charts fixed sizes.
const char* const kStyle = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:1.5em;color:#111;background:#fff;line-height:1.35}
h1{font-size:1.6em}header dl{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em}dd{margin:0}
.wide{overflow-x:auto}#overview-table{font-size:.85em}td.attention{min-width:14em}h2{font-size:1.3em;margin-top:1.6em;border-bottom:1px solid #999}h3{font-size:1.05em}
table{border-collapse:collapse;margin:.5em 0}caption{text-align:left;font-style:italic;padding:.3em 0}
th,td{border:1px solid #bbb;padding:.2em .45em;vertical-align:middle}thead th{background:#eef}
td.n,table.numbers td{text-align:right;font-variant-numeric:tabular-nums}th[scope=row]{text-align:left;font-weight:normal}
th button{font:inherit;font-weight:bold;background:none;border:0;padding:0;cursor:pointer;text-align:left}
th[aria-sort=ascending] button::after{content:" \25B2"}th[aria-sort=descending] button::after{content:" \25BC"}
.idle{background:#fde8e0;font-weight:bold}.attention{background:#fff3c4}tfoot th,tfoot td{background:#f2f2f2;font-style:italic}
.notes{font-size:.85em;color:#333}.notes p{margin:.2em 0}
.charts{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}svg.chart{width:100%;max-width:560px;height:auto}
svg.bars{width:100%;max-width:760px;height:auto}.bar{fill:#1f5fbf}.bar.week{fill:#bf3b1f}
svg text{font-size:11px;fill:#222}.axis{stroke:#444}.grid{stroke:#ddd}.speed{stroke:#1f5fbf}.errors{stroke:#bf3b1f}
.line{fill:none;stroke-width:2}.pt.speed{fill:#1f5fbf}.pt.errors{fill:#bf3b1f}.spark{fill:none;stroke:#1f5fbf;stroke-width:1.5}
svg.sparkline{width:64px;height:18px;vertical-align:middle}
.problems{border:2px solid #bf3b1f;padding:.5em}details{margin:.3em 0}
@media print{@page{size:A4;margin:10mm}body{margin:0;font-size:8pt;line-height:1.2}.wide{overflow:visible}
header dl{display:block}header dt,header dd{display:inline}header dd{margin-right:1.2em}header dt::after{content:":"}
#overview-table{font-size:7pt;margin:.2em 0}#overview-table thead th{font-size:6.5pt}#overview-table th,#overview-table td{padding:.05em .2em}
h1{font-size:1.3em;margin:0 0 .2em}h2{font-size:1.1em;margin:.5em 0 .2em}p{margin:.25em 0}
svg.sparkline{display:none}svg.bars{max-width:18cm;height:2.4cm}.notes{font-size:6.5pt}td.attention{min-width:13em}
#overview-table tbody td:nth-child(2){white-space:nowrap}
section.pupil{break-inside:avoid}
th button{cursor:auto}th[aria-sort] button::after{content:""}details{display:none}.charts{gap:.3cm}svg.chart{width:8.8cm;max-width:8.8cm}
table,svg{break-inside:avoid}#overview-table{break-inside:auto}.sort-hint{display:none}}
)";

// For each sortable table, it wraps every header's text in a button. A click sorts the tbody rows
// by that column's data-sort values, numerically with parseFloat when the header's data-type is
// "number" and with localeCompare otherwise. The first click sorts ascending and the next one
// descending. Only tbody rows are moved, so the tfoot medians stay at the bottom.
const char* const kScript = R"(
document.querySelectorAll('table.sortable').forEach(function(t){
 t.querySelectorAll('thead th').forEach(function(th,i){
  var b=document.createElement('button');b.type='button';b.textContent=th.textContent;th.textContent='';th.appendChild(b);
  b.addEventListener('click',function(){
   var up=th.getAttribute('aria-sort')!=='ascending',num=th.dataset.type==='number';
   t.querySelectorAll('thead th').forEach(function(h){h.removeAttribute('aria-sort');});
   th.setAttribute('aria-sort',up?'ascending':'descending');
   var rows=Array.prototype.slice.call(t.tBodies[0].rows);
   rows.sort(function(a,b){var x=a.cells[i].dataset.sort,y=b.cells[i].dataset.sort;
    var c=num?parseFloat(x)-parseFloat(y):x.localeCompare(y);return up?c:-c;});
   rows.forEach(function(r){t.tBodies[0].appendChild(r);});
  });
 });
});
)";

QStringList Writer::reasons(const RangeReport& range) const
{
    QStringList reasons;
    // AttentionOf decides the rules; here its flags only become sentences, speeds with one decimal
    // and errors with two.
    const Attention found = AttentionOf(range.exercises, inWeek(range));
    const QString name = t.rangeName.arg(range.rangeText);
    if (found.noFaster)
        reasons << t.noFaster.arg(name, number(found.speedBefore), number(found.speedLast));
    if (found.moreErrors)
        reasons << t.moreErrors.arg(name, number(found.errorsBefore, 2),
                                    number(found.errorsLast, 2));
    return reasons;
}

QStringList Writer::attention(const PupilReport& pupil) const
{
    // The reasons follow the order of pupil.ranges.
    QStringList all;
    for (const RangeReport& range : pupil.ranges)
        all << reasons(range);
    return all;
}

void Writer::head(const QDateTime& madeAt)
{
    // The policy meta blocks every external load; the title (%2) is used both in the tab and as
    // the heading.
    html +=
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%2</title>\n<style>%3</style>\n</head>\n<body>\n<header>\n<h1>%2</h1>\n<dl>\n")
            .arg(t.lang, t.title, QString::fromUtf8(kStyle));
    const ReportFilter& filter = report.filter;
    // Empty when neither bound is set, in which case the "all" text is shown instead.
    QStringList period;
    if (filter.since)
        period << t.from.arg(date(*filter.since));
    if (filter.until)
        period << t.to.arg(date(*filter.until));
    // Lists the filter's ranges as asked for, not the narrowed Writer::ranges.
    QStringList ranges;
    for (const QString& range : filter.ranges)
        ranges << t.rangeName.arg(range);
    // Only the folder, a stored text, goes through E; the texts from `t` are inserted as they are.
    html +=
        QStringLiteral("<dt>%1</dt><dd>%2</dd>\n<dt>%3</dt><dd>%4</dd>\n<dt>%5</dt><dd>%6</dd>\n")
            .arg(t.folder, E(report.folder), t.period,
                 period.isEmpty() ? t.all : period.join(QLatin1Char(' ')), t.ranges,
                 ranges.join(QStringLiteral(", ")));
    html += QStringLiteral("<dt>%1</dt><dd id=\"week\">%2</dd>\n<dt>%3</dt><dd>%4</dd>\n</dl>\n")
                .arg(t.week, weekText(), t.made, dateTime(madeAt));
    // Messages about what could not be read are shown as an alert at the top, each one escaped.
    if (!report.errors.isEmpty()) {
        html += QStringLiteral("<div class=\"problems\" role=\"alert\"><p>%1</p><ul>\n")
                    .arg(t.incomplete);
        for (const QString& error : report.errors)
            html += QStringLiteral("<li>%1</li>\n").arg(E(error));
        html += QStringLiteral("</ul></div>\n");
    }
    // `main` is left open here and closed by ReportHtml after the last section.
    html += QStringLiteral("</header>\n<main>\n");
}

// Who practised in the week, who did not, and the class's exercises per day.
void Writer::classActivity()
{
    // Counts the pupils who practised in the week and the week's exercises, while collecting every
    // exercise's day across all ranges for the class chart.
    int practised = 0, exercises = 0;
    QStringList idle;
    std::vector<QDate> days;
    QDate first, last;
    for (const PupilReport& pupil : report.pupils) {
        const int week = pupil.exercisesIn(report.weekStart(), report.day);
        exercises += week;
        if (week > 0) {
            ++practised;
        } else {
            // A pupil idle this week is listed with the date of the last exercise up to the
            // report's day, or as never having practised.
            const QDateTime before = pupil.lastExerciseBy(report.day);
            idle << (before.isValid() ? t.idleLast.arg(E(pupil.nick), date(before.date()))
                                      : t.idleNever.arg(E(pupil.nick)));
        }
        for (const RangeReport& range : pupil.ranges)
            for (const ReportExercise& exercise : range.exercises) {
                const QDate day = exercise.finishedAt.date();
                days.push_back(day);
                if (!first.isValid() || day < first)
                    first = day;
                if (!last.isValid() || day > last)
                    last = day;
            }
    }
    html += QStringLiteral("<p id=\"class-week\">%1</p>\n")
                .arg(t.classWeek.arg(weekText(), QString::number(practised),
                                     QString::number(report.pupils.size()),
                                     QString::number(exercises)));
    if (!idle.isEmpty())
        html += QStringLiteral("<p id=\"idle-list\" class=\"idle\">%1</p>\n")
                    .arg(t.idleList.arg(idle.join(QStringLiteral(", "))));
    // Without any exercise there is nothing to chart, so only a sentence is written.
    if (days.empty()) {
        html += QStringLiteral("<p>%1</p>\n").arg(t.noClassExercises);
        return;
    }
    // From the period's first day to its last, or to the report's day.
    if (report.filter.since)
        first = *report.filter.since;
    last = report.filter.until ? *report.filter.until : std::max(last, report.day);
    const std::vector<SeriesPoint> bars = ExercisesPerPeriod(days, first, last, kBars);
    if (bars.empty())
        return;
    // The days between the first two bars tell the period: 1 is per day, 7 is per week, anything
    // else is longer. A single bar is taken as a day.
    const qint64 span = bars.size() > 1 ? bars[0].date.daysTo(bars[1].date) : 1;
    const QString per = span == 1   ? t.classChartDay
                        : span == 7 ? t.classChartWeek
                                    : t.classChartLonger;
    html += barChart(bars, t.classChart.arg(per), QStringLiteral("class-activity"));
}

// The order is fixed by the table's markup: overviewHead opens the table and tbody, the rows
// follow, tbody is closed, medians adds the tfoot, and then the table and its div are closed.
void Writer::overview()
{
    html += QStringLiteral("<section id=\"overview\">\n<h2>%1</h2>\n").arg(t.overview);
    classActivity();
    overviewHead();
    // Pupils are numbered from 1 in the same order ReportHtml uses for their sections, so the nick
    // links reach them.
    int index = 0;
    for (const PupilReport& pupil : report.pupils)
        overviewRow(pupil, ++index);
    html += QStringLiteral("</tbody>\n");
    medians();
    html += QStringLiteral("</table></div>\n");
    notes();
    html += QStringLiteral("<p class=\"sort-hint\">%1</p>\n</section>\n").arg(t.sortHint);
}

// The overview table's caption and column headers, each sorting as a number or as text.
void Writer::overviewHead()
{
    html += QStringLiteral("<div class=\"wide\"><table class=\"sortable\" id=\"overview-table\">\n"
                           "<caption>%1</caption>\n<thead><tr>")
                .arg(t.overviewCaption);
    // The 13 columns here must match the cells of overviewRow (nick, full name, three of activity,
    // five of the main range, time, points, attention) and the footer's cells in medians. The flag
    // sets data-type, which picks numeric or text sorting.
    for (const auto& [text, number] :
         std::initializer_list<std::pair<QString, bool>>{{t.nick, false},
                                                         {t.fullName, false},
                                                         {t.weekExercises, true},
                                                         {t.allExercises, true},
                                                         {t.daysSince, true},
                                                         {t.mainRange, false},
                                                         {t.best, true},
                                                         {t.latest, true},
                                                         {t.change, true},
                                                         {t.errorsPer10, true},
                                                         {t.totalTime, true},
                                                         {t.totalPoints, true},
                                                         {t.attention, true}})
        html += QStringLiteral("<th scope=\"col\" data-type=\"%1\">%2</th>")
                    .arg(number ? QStringLiteral("number") : QStringLiteral("text"), text);
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
}

// A pupil's row of the overview; `index` links the nick to the pupil's section.
void Writer::overviewRow(const PupilReport& pupil, int index)
{
    // In a summary-only page there are no pupil sections, so the nick is plain text.
    const QString nick = summaryOnly ? E(pupil.nick)
                                     : QStringLiteral("<a href=\"#pupil-%1\">%2</a>")
                                           .arg(QString::number(index), E(pupil.nick));
    // The escaped full name serves both as the sort key and as the shown text.
    html += QStringLiteral("<tr><th scope=\"row\" data-sort=\"%1\">%2</th>"
                           "<td data-sort=\"%3\">%3</td>")
                .arg(E(pupil.nick), nick, E(pupil.fullName));
    activityCells(pupil);
    mainRangeCells(pupil);
    // Rounded to whole seconds and sorted by that number, not by its duration text.
    const qint64 seconds = std::llround(pupil.totalSeconds());
    cell(QString::number(seconds), DurationText(seconds));
    // The asterisk is shown only for a report without filters, where the profile's totals are
    // comparable; notes lists those pupils.
    const bool differ = unfiltered() && pupil.profileTotalsDiffer();
    cell(QString::number(pupil.totalPoints()),
         QString::number(pupil.totalPoints()) + (differ ? QStringLiteral(" *") : QString()));
    const QStringList reasons = attention(pupil);
    // The sort value is the number of reasons, so sorting by this column ranks pupils by how many
    // rules flag them.
    if (reasons.isEmpty())
        html += QStringLiteral("<td data-sort=\"0\"></td></tr>\n");
    else
        html += QStringLiteral("<td class=\"attention\" data-sort=\"%1\"><strong>%2:</strong> "
                               "%3</td></tr>\n")
                    .arg(QString::number(reasons.size()), t.attention,
                         reasons.join(QStringLiteral("; ")));
}

// The pupil's exercises in the week and in the period, and the days since the last one.
void Writer::activityCells(const PupilReport& pupil)
{
    const int week = pupil.exercisesIn(report.weekStart(), report.day);
    if (week > 0)
        cell(QString::number(week), QString::number(week));
    else
        cell(QStringLiteral("0"), QStringLiteral("0 — ") + t.idle, QStringLiteral(" idle"));
    cell(QString::number(pupil.exercises()), QString::number(pupil.exercises()));
    const QDateTime last = pupil.lastExerciseBy(report.day);
    if (last.isValid()) {
        // The cell shows whole days from the last exercise's date to the report's day, and its
        // title gives the exact date and time.
        const qint64 days = last.date().daysTo(report.day);
        html += QStringLiteral("<td class=\"n\" data-sort=\"%1\" title=\"%2\">%1</td>")
                    .arg(QString::number(days), dateTime(last));
    } else {
        // A pupil with no exercise gets the sort key 999999, which puts them after any real count
        // when sorted ascending.
        cell(QStringLiteral("999999"), t.none);
    }
}

// The pupil's main range, and in it the best and the latest speed, the
// speed's change with its course and the errors per 10 points.
void Writer::mainRangeCells(const PupilReport& pupil)
{
    const RangeReport* main = pupil.mainRange();
    // A pupil who moved to another range: the range of the last exercise too.
    const RangeReport* latest = LatestRange(pupil);
    QString rangeCell = main ? t.rangeName.arg(main->rangeText) : t.none;
    // When the last exercise lies in another range than the main one, the cell names both through
    // nowRange.
    if (main && latest != main)
        rangeCell = t.nowRange.arg(rangeCell, t.rangeName.arg(latest->rangeText));
    html +=
        QStringLiteral("<td data-sort=\"%1\">%2</td>")
            .arg(main ? main->rangeText.rightJustified(3, QLatin1Char('0')) : QString(), rangeCell);
    if (!main) {
        // Four "none" cells stand for best, latest, change and errors, which keeps the row at 13
        // cells.
        for (int i = 0; i < 4; ++i)
            cell(QStringLiteral("0"), t.none);
        return;
    }
    cell(Plain(main->bestSpeed()), number(main->bestSpeed()));
    cell(Plain(main->latestSpeed()), number(main->latestSpeed()));
    // A change exists only when SpeedChangeOf reports a group above zero; otherwise it sorts as 0
    // and shows "none". The small curve follows in the same cell.
    const SpeedChange change = SpeedChangeOf(main->exercises);
    html +=
        QStringLiteral("<td class=\"n\" data-sort=\"%1\">%2 %3</td>")
            .arg(change.group > 0 ? Plain(change.change()) : QStringLiteral("0"),
                 change.group > 0 ? signedNumber(change.change()) : t.none, trend(pupil, *main));
    cell(Plain(main->errorsPer10Points()), number(main->errorsPer10Points(), 2));
}

// The speed's course in the main range, drawn beside its change.
QString Writer::trend(const PupilReport& pupil, const RangeReport& main) const
{
    // Up to kSparkPoints points of the main range's speed. The description lists each point as
    // "date: speed" for screen readers.
    const std::vector<SeriesPoint> trend = DateSeries(main.exercises, kSparkPoints);
    std::vector<double> values;
    QStringList numbers;
    for (const SeriesPoint& point : trend) {
        values.push_back(point.speed);
        numbers << date(point.date) + QStringLiteral(": ") + number(point.speed);
    }
    return SparklineSvg(
        values, t.trendTitle.arg(E(pupil.nick), t.rangeName.arg(main.rangeText)),
        t.trendDesc.arg(QString::number(values.size()), numbers.join(QStringLiteral("; "))));
}

// An overview cell of a number, sorted by `sort`; `extra` adds classes.
void Writer::cell(const QString& sort, const QString& text, const QString& extra)
{
    // `extra` is appended right after "n" in the class list, so it must begin with a space.
    html += QStringLiteral("<td class=\"n%1\" data-sort=\"%2\">%3</td>").arg(extra, sort, text);
}

// The class's median of each column: the counts over every pupil, the
// speeds and errors over the pupils of one main range, never across ranges.
void Writer::medians()
{
    // With no pupils there is no footer at all.
    if (report.pupils.empty())
        return;
    // The days since the last exercise are collected only for pupils who have one, so those who
    // never practised do not skew that median.
    std::vector<double> week, all, days, seconds, points;
    // Groups the main ranges by their text, so speeds are compared only within one range.
    std::map<QString, std::vector<const RangeReport*>> byRange;
    for (const PupilReport& pupil : report.pupils) {
        week.push_back(pupil.exercisesIn(report.weekStart(), report.day));
        all.push_back(pupil.exercises());
        const QDateTime last = pupil.lastExerciseBy(report.day);
        if (last.isValid())
            days.push_back(double(last.date().daysTo(report.day)));
        // Rounded the same way as the rows' time cells.
        seconds.push_back(std::round(pupil.totalSeconds()));
        points.push_back(double(pupil.totalPoints()));
        if (const RangeReport* main = pupil.mainRange())
            byRange[main->rangeText].push_back(main);
    }
    // The label spans the nick and full-name columns.
    html += QStringLiteral("<tfoot>\n<tr class=\"median\"><th scope=\"row\" colspan=\"2\">%1</th>")
                .arg(t.median);
    medianCell(count(Median(week)));
    medianCell(count(Median(all)));
    medianCell(days.empty() ? t.none : count(Median(days)));
    // When every pupil with a main range shares the same one, its medians fill the five range
    // columns of this row. Otherwise those columns stay blank, and one row per range follows
    // below.
    if (byRange.size() == 1) {
        medianCell(t.rangeName.arg(byRange.begin()->first));
        medianRangeCells(byRange.begin()->second);
    } else {
        for (int i = 0; i < 5; ++i)
            medianCell(QString());
    }
    medianCell(DurationText(std::llround(Median(seconds))));
    medianCell(count(Median(points)));
    // The attention column has no median.
    html += QStringLiteral("<td></td></tr>\n");
    if (byRange.size() > 1)
        for (const QString& rangeText : RangeTexts()) {
            const auto found = byRange.find(rangeText);
            if (found == byRange.end())
                continue;
            // Colspan 5 covers the nick, full name and three activity columns. With 5 range cells
            // and 3 blank ones, the row again has 13 columns.
            html += QStringLiteral("<tr class=\"median\"><th scope=\"row\" colspan=\"5\">%1</th>")
                        .arg(t.medianRange.arg(t.rangeName.arg(rangeText),
                                               QString::number(found->second.size())));
            medianCell(t.rangeName.arg(rangeText));
            medianRangeCells(found->second);
            html += QStringLiteral("<td></td><td></td><td></td></tr>\n");
        }
    html += QStringLiteral("</tfoot>\n");
}

void Writer::medianCell(const QString& text)
{
    html += QStringLiteral("<td class=\"n\">%1</td>").arg(text);
}

// The medians of the best and latest speed, the change and the errors over
// pupils of one main range.
void Writer::medianRangeCells(const std::vector<const RangeReport*>& mains)
{
    // Ranges without a computed change are left out of that median; if none has one, "none" is
    // shown.
    std::vector<double> best, latest, change, errors;
    for (const RangeReport* range : mains) {
        best.push_back(range->bestSpeed());
        latest.push_back(range->latestSpeed());
        const SpeedChange found = SpeedChangeOf(range->exercises);
        if (found.group > 0)
            change.push_back(found.change());
        errors.push_back(range->errorsPer10Points());
    }
    medianCell(number(Median(best)));
    medianCell(number(Median(latest)));
    medianCell(change.empty() ? t.none : signedNumber(Median(change)));
    medianCell(number(Median(errors), 2));
}

// How to read the table: the units, the rules of the figures and marks, and
// where the totals differ from the program's.
void Writer::notes()
{
    // Each note has a fixed id. The change and attention notes are filled with kProgressGroup,
    // twice it and kErrorRise, so their wording follows the constants used by the rules.
    html += QStringLiteral("<div class=\"notes\">\n");
    for (const auto& [id, text] : std::initializer_list<std::pair<QString, QString>>{
             {QStringLiteral("note-speed"), t.noteSpeed},
             {QStringLiteral("note-errors"), t.noteErrors},
             {QStringLiteral("note-range"), t.noteRange},
             {QStringLiteral("note-change"), t.noteChange.arg(QString::number(kProgressGroup),
                                                              QString::number(2 * kProgressGroup))},
             {QStringLiteral("note-attention"),
              t.noteAttention.arg(QString::number(2 * kProgressGroup),
                                  QString::number(kProgressGroup), number(kErrorRise))},
             {QStringLiteral("note-totals"), t.noteTotals}})
        html += QStringLiteral("<p id=\"%1\">%2</p>\n").arg(id, text);
    // With any filter a general note replaces the list, because the profile's totals cannot be
    // matched against part of the tables.
    if (!unfiltered()) {
        html += QStringLiteral("<p>%1</p>\n").arg(t.noteTotalsFiltered);
    } else {
        QString list;
        for (const PupilReport& pupil : report.pupils)
            if (pupil.profileTotalsDiffer())
                list += QStringLiteral("<li>%1</li>\n").arg(totalsDifferText(pupil));
        if (!list.isEmpty())
            html += QStringLiteral("<p>%1</p>\n<ul id=\"totals-differ\">\n%2</ul>\n")
                        .arg(t.totalsDifferMark, list);
    }
    html += QStringLiteral("</div>\n");
}

QString Writer::chart(const std::vector<SeriesPoint>& points, bool speed, const QString& title,
                      const QString& id)
{
    // A 560 by 220 frame leaves a 504 by 156 plot. Points must not be empty, as front() and back()
    // are read; rangeCharts calls this only for ranges with exercises.
    const Frame frame{560, 220, 44, 12, 28, 36};
    double topValue = 0;
    for (const SeriesPoint& point : points)
        topValue = std::max(topValue, ChartValue(point, speed));
    const Scale scale = RoundScale(topValue);
    // Decimals of the value labels, taken from the step: 0.2 gives 1, 0.05 gives 2, and 10 gives
    // 0. The 1e-9 keeps a step that is a power of ten, whose log10 comes out a hair under the
    // integer, from getting one decimal too many.
    const int decimals = std::max(0, int(-std::floor(std::log10(scale.step()) + 1e-9)));
    const qint64 first = points.front().date.toJulianDay();
    const qint64 span = points.back().date.toJulianDay() - first;
    // Points are placed by calendar day, so days without exercises show as gaps; a single day sits
    // in the middle of the plot.
    auto x = [&](const QDate& day) {
        return span == 0
                   ? frame.left + frame.plotWidth() / 2.0
                   : frame.left + frame.plotWidth() * double(day.toJulianDay() - first) / span;
    };
    auto y = [&](double value) { return ValueY(frame, scale, value); };
    const QString seriesName = speed ? t.speed + QStringLiteral(", ") + t.speedUnit : t.errorsPer10;

    QString svg = svgStart(QStringLiteral("chart"), id, frame, title,
                           chartDescription(points, speed, seriesName));
    svg += gridLines(frame, scale, decimals);
    // The vertical axis runs along the left margin and the horizontal one along the plot's bottom.
    svg += QStringLiteral("<line class=\"axis\" x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>"
                          "<line class=\"axis\" x1=\"%1\" y1=\"%3\" x2=\"%4\" y2=\"%3\"/>\n")
               .arg(frame.left)
               .arg(frame.top)
               .arg(frame.top + frame.plotHeight())
               .arg(frame.left + frame.plotWidth());
    // Dates under the axis: the first, the last and up to three between,
    // evenly spaced along it so that days close together never overlap.
    const qint64 labels = span == 0 ? 1 : std::min<qint64>(5, span + 1);
    for (qint64 i = 0; i < labels; ++i) {
        const QDate day = QDate::fromJulianDay(
            labels == 1 ? first : first + std::llround(double(span) * i / (labels - 1)));
        svg += dateLabel(x(day), frame, i, labels, day);
    }
    svg += xAxisTitle(frame);
    // The line and dots come after the grid and axes, so they are painted on top.
    svg += SeriesLine(points, speed, x, y);
    svg += Legend(speed, frame.left, seriesName) + QStringLiteral("</svg>\n");
    return svg;
}

// What a chart shows, for those who cannot see it: its points' count and
// dates, its lowest, highest and last value.
QString Writer::chartDescription(const std::vector<SeriesPoint>& points, bool speed,
                                 const QString& seriesName) const
{
    // The lowest and highest values start from the first point, so negative values are reported as
    // they are, even though the plot clamps them to the axis.
    double low = ChartValue(points.front(), speed), high = low;
    for (const SeriesPoint& point : points) {
        low = std::min(low, ChartValue(point, speed));
        high = std::max(high, ChartValue(point, speed));
    }
    // Each chained arg fills the lowest placeholder left, so the series name, count, first and
    // last date, lowest, highest and last value must keep this order in chartDesc.
    return t.chartDesc.arg(seriesName)
        .arg(points.size())
        .arg(date(points.front().date), date(points.back().date), number(low, 2), number(high, 2),
             number(ChartValue(points.back(), speed), 2));
}

QString Writer::barChart(const std::vector<SeriesPoint>& bars, const QString& title,
                         const QString& id)
{
    // A 760 by 170 frame leaves 704 units for the bars. Bars must not be empty; classActivity
    // returns before calling this when they are.
    const Frame frame{760, 170, 44, 12, 12, 36};
    int most = 0, sum = 0;
    for (const SeriesPoint& bar : bars) {
        most = std::max(most, bar.exercises);
        sum += bar.exercises;
    }
    // The top is at least 5, so a class with one or two exercises a day still gets whole steps: a
    // maximum of 3 yields a scale of 5 in steps of 1.
    const Scale scale = RoundScale(std::max(most, 5));
    // Each period gets an equal slot; for example 62 bars share 704 units, about 11.35 each.
    const double slot = double(frame.plotWidth()) / bars.size();
    QString svg = svgStart(QStringLiteral("bars"), id, frame, title,
                           t.barDesc.arg(QString::number(bars.size()), date(bars.front().date),
                                         date(bars.back().date), QString::number(sum),
                                         QString::number(most)));
    svg += gridLines(frame, scale, scale.step() < 1 ? 1 : 0);
    svg += barRects(bars, frame, scale, slot);
    svg += QStringLiteral("\n<line class=\"axis\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>\n")
               .arg(frame.left)
               .arg(frame.top + frame.plotHeight())
               .arg(frame.left + frame.plotWidth());
    svg += barDates(bars, frame, slot);
    svg += xAxisTitle(frame) + QStringLiteral("</svg>\n");
    return svg;
}

// A bar per period, `slot` wide with a gap; those of the report's week marked.
QString Writer::barRects(const std::vector<SeriesPoint>& bars, const Frame& frame,
                         const Scale& scale, double slot) const
{
    QString svg;
    for (size_t i = 0; i < bars.size(); ++i) {
        const SeriesPoint& bar = bars[i];
        // A bar covers the days from its date to the day before the next bar, and the last bar
        // covers only its own date. It is marked when that span overlaps the report's week. With
        // weekly bars on 3 and 10 March and a week of 6 to 12 March, both bars are marked.
        const QDate end = i + 1 < bars.size() ? bars[i + 1].date.addDays(-1) : bar.date;
        const bool week = bar.date <= report.day && end >= report.weekStart();
        const double y = ValueY(frame, scale, bar.exercises);
        // Each bar is 70% of its slot, set 15% in from the slot's left, and its height runs from
        // its top down to the baseline.
        svg += QStringLiteral("<rect class=\"bar%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" "
                              "data-date=\"%6\" data-value=\"%7\"/>")
                   .arg(week ? QStringLiteral(" week") : QString())
                   .arg(frame.left + slot * i + slot * 0.15, 0, 'f', 1)
                   .arg(y, 0, 'f', 1)
                   .arg(slot * 0.7, 0, 'f', 1)
                   .arg(frame.top + frame.plotHeight() - y, 0, 'f', 1)
                   .arg(bar.date.toString(Qt::ISODate))
                   .arg(bar.exercises);
    }
    return svg;
}

// Dates under the bars: the first, the last and up to three between.
QString Writer::barDates(const std::vector<SeriesPoint>& bars, const Frame& frame,
                         double slot) const
{
    QString svg;
    // Up to five labels, picked by whole-number index. With 62 bars they fall on bars 0, 15, 30,
    // 45 and 61. The first label is set at the plot's left edge and the last at its right edge;
    // the labels between sit at the middle of their bars.
    const int labels = std::min<int>(5, int(bars.size()));
    for (int i = 0; i < labels; ++i) {
        const size_t at = labels == 1 ? 0 : i * (bars.size() - 1) / (labels - 1);
        const double x = labels == 1       ? frame.left + slot * 0.5
                         : i == 0          ? frame.left
                         : i == labels - 1 ? frame.left + frame.plotWidth()
                                           : frame.left + slot * (at + 0.5);
        svg += dateLabel(x, frame, i, labels, bars[at].date);
    }
    return svg;
}

// A chart's opening tag with its title and description, both read out.
QString Writer::svgStart(const QString& kind, const QString& id, const Frame& frame,
                         const QString& title, const QString& description) const
{
    // The title and description ids come from `id`, so every chart's id must be unique within the
    // page.
    return QStringLiteral("<svg class=\"%1\" id=\"%2\" role=\"img\" viewBox=\"0 0 %3 %4\" "
                          "aria-labelledby=\"%2-t %2-d\">"
                          "<title id=\"%2-t\">%5</title><desc id=\"%2-d\">%6</desc>\n")
        .arg(kind, id, QString::number(frame.width), QString::number(frame.height), title,
             description);
}

// The `i`th of `labels` dates under a chart's axis, at `x`.
QString Writer::dateLabel(double x, const Frame& frame, qint64 i, qint64 labels,
                          const QDate& day) const
{
    // The date's baseline sits 16 units below the plot's bottom, above the axis title.
    return QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>\n")
        .arg(x, 0, 'f', 1)
        .arg(frame.top + frame.plotHeight() + 16)
        .arg(LabelAnchor(i, labels), date(day));
}

// What a chart's horizontal axis counts, under it.
QString Writer::xAxisTitle(const Frame& frame) const
{
    // Centred under the plot, 4 units above the frame's bottom edge.
    return QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
        .arg(frame.left + frame.plotWidth() / 2)
        .arg(frame.height - 4)
        .arg(t.xAxis);
}

void Writer::pupil(const PupilReport& pupil, int index)
{
    // pupilHead opens the section, which is closed here after the table and charts. Charts are
    // drawn only for ranges with exercises, and a sentence stands in when there are none.
    pupilHead(pupil, index);
    rangesTable(pupil);
    bool any = false;
    for (const RangeReport& range : pupil.ranges)
        if (!range.exercises.empty()) {
            any = true;
            rangeCharts(range, index);
        }
    if (!any)
        html += QStringLiteral("<p>%1</p>\n").arg(t.noExercises);
    html += QStringLiteral("</section>\n");
}

// The pupil's section opens with the name, the last exercise and the week's,
// and where it applies, the profile's totals that differ from the tables'.
void Writer::pupilHead(const PupilReport& pupil, int index)
{
    // The nick alone, or the nick and the full name joined by a dash.
    const QString name = pupil.fullName.isEmpty()
                             ? E(pupil.nick)
                             : E(pupil.nick) + QStringLiteral(" — ") + E(pupil.fullName);
    // The id "pupil-N" matches the link in the overview row with the same index.
    html +=
        QStringLiteral("<section class=\"pupil\" id=\"pupil-%1\" aria-labelledby=\"pupil-%1-h\">\n"
                       "<h2 id=\"pupil-%1-h\">%2</h2>\n")
            .arg(QString::number(index), name);
    const QDateTime last = pupil.lastExerciseBy(report.day);
    const int week = pupil.exercisesIn(report.weekStart(), report.day);
    // The paragraph gets the class "idle" when there are no exercises in the week.
    html += QStringLiteral("<p class=\"activity%1\">%2 %3</p>\n")
                .arg(week > 0 ? QString() : QStringLiteral(" idle"),
                     t.pupilLast.arg(last.isValid() ? dateTime(last) : t.none),
                     week > 0 ? t.pupilWeek.arg(weekText(), QString::number(week))
                              : t.pupilNoWeek.arg(weekText()));
    // Uses the same condition as the overview's asterisk.
    if (unfiltered() && pupil.profileTotalsDiffer())
        html += QStringLiteral("<p class=\"totals-differ\">%1 %2</p>\n")
                    .arg(totalsDifferText(pupil), t.noteTotals);
}

// Every range's figures side by side, each of its own range.
void Writer::rangesTable(const PupilReport& pupil)
{
    // QString::arg takes at most nine strings in one call, so the tenth header, for attention, is
    // added separately.
    html += QStringLiteral(
                "<div class=\"wide\"><table class=\"ranges\"><caption>%1</caption>\n"
                "<thead><tr><th scope=\"col\">%2</th><th scope=\"col\">%3</th>"
                "<th scope=\"col\">%4</th><th scope=\"col\">%5</th><th scope=\"col\">%6</th>"
                "<th scope=\"col\">%7</th><th scope=\"col\">%8</th><th scope=\"col\">%9</th>")
                .arg(t.byRange, t.ranges, t.allExercises, t.weekExercises, t.best, t.latest,
                     t.change, t.errorsPer10, t.places);
    html += QStringLiteral("<th scope=\"col\">%1</th></tr></thead>\n<tbody>\n").arg(t.attention);
    // Every pupil's table lists the same ranges, so a range the pupil never practised shows zeros
    // and "none".
    for (const QString& rangeText : ranges)
        rangeRow(pupil, rangeText);
    html += QStringLiteral("</tbody>\n</table></div>\n");
}

void Writer::rangeRow(const PupilReport& pupil, const QString& rangeText)
{
    // A pupil may have no record of the range, which makes it null. A place above zero is shown
    // even without exercises.
    const RangeReport* range = pupil.range(rangeText);
    const bool any = range && !range->exercises.empty();
    const QString place = range && range->place > 0 ? t.of.arg(QString::number(range->place),
                                                               QString::number(range->tableSize))
                                                    : t.noPlace;
    const SpeedChange change = any ? SpeedChangeOf(range->exercises) : SpeedChange();
    // `this->` is needed because, inside its own initialiser, `reasons` already names the local
    // list being declared.
    const QStringList reasons = any ? this->reasons(*range) : QStringList();
    html +=
        QStringLiteral("<tr><th scope=\"row\">%1</th><td class=\"n\">%2</td>"
                       "<td class=\"n\">%3</td><td class=\"n\">%4</td><td class=\"n\">%5</td>"
                       "<td class=\"n\">%6</td><td class=\"n\">%7</td><td class=\"n\">%8</td>")
            .arg(t.rangeName.arg(rangeText),
                 QString::number(range ? int(range->exercises.size()) : 0),
                 QString::number(range ? range->exercisesIn(report.weekStart(), report.day) : 0),
                 any ? number(range->bestSpeed()) : t.none,
                 any ? number(range->latestSpeed()) : t.none,
                 change.group > 0 ? signedNumber(change.change()) : t.none,
                 any ? number(range->errorsPer10Points(), 2) : t.none, place);
    html += reasons.isEmpty()
                ? QStringLiteral("<td></td></tr>\n")
                : QStringLiteral("<td class=\"attention\"><strong>%1:</strong> %2</td></tr>\n")
                      .arg(t.attention, reasons.join(QStringLiteral("; ")));
}

// A range's speed and errors charts, and their figures in a table that opens.
void Writer::rangeCharts(const RangeReport& range, int index)
{
    // One series serves both charts and the numbers table, so all three show the same points.
    const std::vector<SeriesPoint> points = DateSeries(range.exercises, kChartPoints);
    // Ids are built from the pupil's index and the range's text, with -s and -e added for the two
    // charts, so they do not repeat.
    const QString id = QStringLiteral("c%1-%2").arg(QString::number(index), range.rangeText);
    html += QStringLiteral("<h3>%1</h3>\n<div class=\"charts\">\n")
                .arg(t.rangeName.arg(range.rangeText));
    html += chart(points, true, t.speedTitle.arg(range.rangeText), id + QStringLiteral("-s"));
    html += chart(points, false, t.errorsTitle.arg(range.rangeText), id + QStringLiteral("-e"));
    html += chartNumbers(points, range.rangeText);
    html += QStringLiteral("</div>\n");
}

QString Writer::chartNumbers(const std::vector<SeriesPoint>& points, const QString& rangeText) const
{
    // %1 is used twice: as the details' summary and at the start of the caption.
    QString table =
        QStringLiteral("<details><summary>%1</summary>\n<table "
                       "class=\"numbers\"><caption>%1, %2</caption>\n"
                       "<thead><tr><th scope=\"col\">%3</th><th scope=\"col\">%4</th><th "
                       "scope=\"col\">%5</th>"
                       "<th scope=\"col\">%6</th></tr></thead>\n<tbody>\n")
            .arg(t.chartNumbers, t.rangeName.arg(rangeText), t.date, t.exercises,
                 t.speed + QStringLiteral(", ") + t.speedUnit, t.errorsPer10);
    for (const SeriesPoint& point : points)
        table +=
            QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                .arg(date(point.date), QString::number(point.exercises), number(point.speed),
                     number(point.errors, 2));
    return table + QStringLiteral("</tbody>\n</table>\n</details>\n");
}

} // namespace

// Draws values evenly spaced by index, not by date, in a 100 by 24 box with 2 units of padding,
// scaled to the highest value. If no value is positive the line lies flat at the bottom. With
// values 10, 20 and 15 the points are (2,12), (50,2) and (98,7).
QString SparklineSvg(const std::vector<double>& values, const QString& label,
                     const QString& description)
{
    const int width = 100, height = 24;
    double high = 0;
    for (double value : values)
        high = std::max(high, value);
    QStringList coordinates;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x =
            values.size() == 1 ? width / 2.0 : 2 + (width - 4) * double(i) / (values.size() - 1);
        const double y = high <= 0 ? height - 2 : 2 + (height - 4) * (1.0 - values[i] / high);
        coordinates << QStringLiteral("%1,%2").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1);
    }
    // A single value gets a second point 1 unit to its right at the same height, so the polyline
    // has a segment to draw.
    if (values.size() == 1)
        coordinates << QStringLiteral("%1,%2")
                           .arg(width / 2.0 + 1, 0, 'f', 1)
                           .arg(coordinates.first().section(QLatin1Char(','), 1));
    return QStringLiteral("<svg class=\"sparkline\" role=\"img\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\""
                          "><title>%3</title><desc>%4</desc>"
                          "<polyline class=\"spark\" points=\"%5\"/></svg>")
        .arg(width)
        .arg(height)
        .arg(label, description, coordinates.join(QLatin1Char(' ')));
}

qsizetype ReportReservation(size_t pupils)
{
    // 4 KiB for the page plus 16 KiB per pupil, capped at 8 MiB. For 30 pupils that is 4096 + 30 ×
    // 16384 = 495616.
    constexpr qsizetype kPage = 4096, kPerPupil = 16384, kMost = qsizetype(8) << 20;
    // Capping the pupils at 8 MiB / 16 KiB = 512 before multiplying keeps the product from
    // overflowing; 512 pupils already exceed the cap.
    const size_t counted = std::min(pupils, size_t(kMost / kPerPupil));
    return std::min(kMost, kPage + qsizetype(counted) * kPerPupil);
}

QByteArray ReportHtml(const ClassReport& report, ReportLanguage language, const QDateTime& madeAt,
                      ReportParts parts)
{
    // Aggregate initialisation follows the field order: report, texts, locale, summaryOnly, html
    // and ranges.
    Writer writer{
        report,
        MakeReportTexts(language),
        QLocale(language == ReportLanguage::English ? QLocale::English : QLocale::Russian),
        parts == ReportParts::SummaryOnly,
        QString(),
        QStringList()};
    // No thousands separators, so a figure such as 1234,5 stays one compact token in the cells.
    writer.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Keeps the filter's order and the ranges that at least one pupil practised. The break stops
    // at the first such pupil, so no range is added twice.
    for (const QString& rangeText : report.filter.ranges)
        for (const PupilReport& pupil : report.pupils)
            if (const RangeReport* range = pupil.range(rangeText);
                range && !range->exercises.empty()) {
                writer.ranges << rangeText;
                break;
            }
    // If nobody practised any filtered range, every range of the filter is listed.
    if (writer.ranges.isEmpty())
        writer.ranges = report.filter.ranges;
    writer.html.reserve(ReportReservation(report.pupils.size()));
    writer.head(madeAt);
    writer.overview();
    // Sections are numbered from 1 in the same pupil order as the overview rows.
    if (!writer.summaryOnly) {
        int index = 0;
        for (const PupilReport& pupil : report.pupils)
            writer.pupil(pupil, ++index);
    }
    // The script comes after all tables, so they exist when it runs.
    writer.html += QStringLiteral("</main>\n<script>%1</script>\n</body>\n</html>\n")
                       .arg(QString::fromUtf8(kScript));
    // Encoded as UTF-8, matching the charset declared in the head.
    return writer.html.toUtf8();
}
