/*
 * Turns a zelvo-export command line into an ExportRequest and carries it out: the help text, a
 * password digest, or an export of a class folder as a records CSV, a summary CSV or an HTML
 * report. RunExportCommand drives it in a fixed order: parse, choose the class folder and whether
 * the keeper reads it, check the output file, log ADM in to the keeper, build the export, list
 * warnings and errors on the error stream, and only then write. Parsing runs ReadCommand,
 * MisplacedOption, ReadReportOptions and ReadFileOptions in turn and stops at the first reason it
 * gets. A ClassSource carries the folder and, where one is used, the keeper from the choice
 * through to the export. Every message goes to the error stream through Say, one line each.
 */
#include "export/export_command.h"

#include "accounts/password_digest.h"
#include "config/app_config.h"
#include "export/class_export.h"
#include "export/class_report.h"
#include "export/password_prompt.h"
#include "export/report_html.h"
#include "keeper/keeper_client.h"
#include "platform/atomic_file.h"
#include "platform/config_store.h"
#include "platform/errors.h"
#include "records/number_range.h"
#include "util/files.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>

#include <memory>

namespace {

// Prefixes the program's name and appends a newline, so each message is one UTF-8 line on the
// error stream.
void Say(QIODevice& err, const QString& text)
{
    err.write((QStringLiteral("zelvo-export: ") + text + QLatin1Char('\n')).toUtf8());
}

// Every parse error ParseExportArguments returns goes through here; for example the reason
// "--range 9|20|99|999" becomes the bilingual "wrong command line" text followed by that usage.
QString Wrong(const QString& reason)
{
    return QStringLiteral("неверная командная строка / wrong command line: ") + reason;
}

// True when `path`, or the file it links to, would lie directly in `folder`.
bool LiesIn(const QString& path, const QString& folder)
{
    const QFileInfo file(path);
    // An existing path is resolved through links first, so a link outside the folder that points
    // into it still counts as lying in it; a path not yet made is judged by its resolved parent
    // directory.
    const QString parent = file.exists() ? QFileInfo(file.canonicalFilePath()).path()
                                         : QFileInfo(file.absolutePath()).canonicalFilePath();
    // A class folder that does not exist canonicalises to empty, and then no output path counts as
    // lying in it.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !dir.isEmpty() && parent == dir;
}

// Why an output file is refused, or empty when it may be written.
QString RefusalText(NewFileRefusal refusal, const QString& path)
{
    // Gives the bilingual text for each refusal; NewFileRefusal::None falls out of the switch to
    // an empty string.
    switch (refusal) {
    case NewFileRefusal::NotAFile:
        return QStringLiteral(
                   "файл вывода - не обычный файл / the output is not a regular file: %1")
            .arg(path);
    case NewFileRefusal::OtherAccount:
        return QStringLiteral(
                   "файл вывода принадлежит другой учётной записи, выберите другое имя / "
                   "the output file belongs to another account, choose another name: %1")
            .arg(path);
    case NewFileRefusal::None:
        break;
    }
    return QString();
}

// The class folder to read and, where the account may not list it, the
// keeper that reads it for the account after ADM's password.
struct ClassSource {
    QString folder; // empty: none, after telling why
    // Null when the folder is read directly; ChooseClassSource keeps it only when the account
    // cannot list the folder and the folder is the one the keeper serves.
    std::unique_ptr<KeeperClient> keeper;
};

// The keeper beside the program, started; none when there is none.
std::unique_ptr<KeeperClient> StartKeeper()
{
    // The program folder is set up on first use so that KeeperProgram looks for the keeper beside
    // this program.
    if (ProgramFolder().isEmpty())
        InitProgramFolder();
    const QString program = KeeperProgram(ProgramFolder());
    // An empty program path means no keeper, and callers treat the null pointer that way.
    return program.isEmpty() ? nullptr : KeeperClient::start(program);
}

QString StoreErrorText(const QString& error)
{
    // Names the store by its path, so the message tells which store could not be read.
    return QStringLiteral("хранилище настроек / configuration store %1: %2")
        .arg(MachineStorePath(), error);
}

// True when the store stands there and cannot be read by this account (it is
// closed to accounts outside the keeper's group): its "PathUser" is unknown,
// and the program folder would be the wrong guess.
bool StoreClosed()
{
    // Starts true and is changed only by readString; a thrown StoreError leaves it true, so only a
    // store that reports itself unreadable counts as closed.
    bool readable = true;
    try {
        StoreKey::openRead(QString::fromLatin1(kConfigKey))
            .readString(QStringLiteral("PathUser"), readable);
    } catch (const StoreError&) {
        // A readable store; DefaultClassFolder tells the error.
    }
    return !readable;
}

// The store's class folder as the keeper reads it for the program; empty,
// after telling `err` why, when it cannot.
QString KeeperFolder(KeeperClient& keeper, QIODevice& err)
{
    // Two failures are told apart: the keeper call itself throwing, and the keeper answering with
    // an error text of the store's; each is told on `err` and gives an empty folder.
    StoredSettings stored;
    try {
        stored = keeper.readSettings();
    } catch (const ZelvoError& error) {
        Say(err, error.text());
        return QString();
    }
    if (!stored.error.isEmpty()) {
        Say(err, StoreErrorText(stored.error));
        return QString();
    }
    // A store without "PathUser" falls back to the program folder, as the local store reading
    // does.
    return stored.pathUser.value_or(ProgramFolder());
}

// The default class folder: "PathUser" of the store, else the program
// folder; where the store is closed to the account, as the keeper reads it.
// Empty after telling `err` why there is none.
QString DefaultFolder(std::unique_ptr<KeeperClient>& keeper, QIODevice& err)
{
    // On a closed store the keeper is started here and handed back through `keeper`, so
    // ChooseClassSource can reuse it instead of starting a second one.
    QString folder;
    if (StoreClosed()) {
        keeper = StartKeeper();
        if (!keeper) {
            Say(err, QStringLiteral("хранилище настроек не читается этой учётной записью, "
                                    "укажите --folder / this account cannot read the "
                                    "configuration store, name the folder with --folder: %1")
                         .arg(MachineStorePath()));
            return QString();
        }
        folder = KeeperFolder(*keeper, err);
        if (folder.isEmpty())
            return QString();
    } else {
        try {
            folder = DefaultClassFolder();
        } catch (const StoreError& error) {
            Say(err, StoreErrorText(error.text()));
            return QString();
        }
    }
    // Only an empty folder from DefaultClassFolder gets here, since every earlier empty return has
    // already told `err`.
    if (folder.isEmpty())
        Say(err,
            QStringLiteral("в хранилище настроек пустой \"PathUser\", укажите --folder / "
                           "the store's \"PathUser\" is empty, name the folder with --folder"));
    return folder;
}

bool SameFolder(const QString& a, const QString& b)
{
    // Both paths are resolved through links; a folder that does not exist resolves to empty and
    // never matches, so two missing folders are not the same.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The folder named on the command line, else the default one; read through
// the keeper when the account may not list it and it is the keeper's class
// folder. Any other folder is read directly, and what cannot be read is named.
ClassSource ChooseClassSource(const ExportRequest& request, QIODevice& err)
{
    ClassSource source;
    // A --folder on the command line wins; only the default path may start a keeper, through
    // DefaultFolder.
    source.folder = request.folder ? *request.folder : DefaultFolder(source.keeper, err);
    const QFileInfo folder(source.folder);
    // The keeper is dropped when there is no folder, when it is not a directory (missing
    // included), or when this account may list and enter it; all of these are read directly, and
    // the export names what fails.
    if (source.folder.isEmpty() || !folder.isDir() ||
        (folder.isReadable() && folder.isExecutable())) {
        source.keeper.reset();
        return source;
    }
    // With a --folder the keeper is started only now, when the account cannot enter the named
    // folder.
    if (!source.keeper)
        source.keeper = StartKeeper();
    // The keeper is kept only when it serves a class folder and that folder resolves to the same
    // directory as the chosen one; its errors go to a discarded buffer so a failing keeper falls
    // back quietly to direct reading.
    if (source.keeper && source.keeper->classFolder()) {
        QBuffer quiet; // a keeper that cannot tell its folder is not used
        quiet.open(QIODevice::WriteOnly);
        if (SameFolder(source.folder, KeeperFolder(*source.keeper, quiet)))
            return source;
    }
    // Any other unlistable folder is read directly, and what cannot be read is named by the export
    // itself.
    source.keeper.reset();
    return source;
}

// ADM's login in the keeper; the exit code to end with when it failed.
int LogInAdmin(KeeperClient& keeper, const AdminPasswordSource& adminPassword, QIODevice& err)
{
    // The password comes from the injected source when one is given, else from ReadAdminPassword;
    // either writes its own prompts or problems to `err`.
    const std::optional<QString> password =
        adminPassword ? adminPassword(err) : ReadAdminPassword(err);
    // No password at all ends the command before the keeper is asked anything.
    if (!password) {
        Say(err, QStringLiteral("пароль ADM не введён, ничего не выгружено / "
                                "no ADM password given, nothing exported"));
        return kExitIncomplete;
    }
    try {
        // Only AdminLogInOutcome::Done gives kExitDone; each refusal names its reason and nothing
        // is exported.
        switch (keeper.logInAdmin(*password)) {
        case AdminLogInOutcome::Done:
            return kExitDone;
        case AdminLogInOutcome::WrongPassword:
            Say(err, QStringLiteral("неверный пароль ADM, ничего не выгружено / "
                                    "wrong ADM password, nothing exported"));
            return kExitIncomplete;
        case AdminLogInOutcome::StoreNotRead:
            Say(err, QStringLiteral("хранитель папки класса не может прочитать пароль ADM, "
                                    "ничего не выгружено / the class folder's keeper cannot "
                                    "read ADM's password, nothing exported"));
            return kExitIncomplete;
        }
    } catch (const ZelvoError& error) {
        Say(err, error.text());
    }
    // Also reached after a ZelvoError from the keeper, which is told on `err` above.
    return kExitIncomplete;
}

// The command line's options.
struct ExportOptions {
    // Options given a value name take a value; the rest are flags. No description text is set
    // because the help is written by hand in ExportHelpText.
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption folder{QStringLiteral("folder"), QString(), QStringLiteral("DIR")};
    QCommandLineOption separator{QStringLiteral("separator"), QString(), QStringLiteral("SEP")};
    QCommandLineOption output{QStringLiteral("output"), QString(), QStringLiteral("FILE")};
    QCommandLineOption raw{QStringLiteral("raw")};
    QCommandLineOption range{QStringLiteral("range"), QString(), QStringLiteral("N")};
    QCommandLineOption since{QStringLiteral("since"), QString(), QStringLiteral("YYYY-MM-DD")};
    QCommandLineOption until{QStringLiteral("until"), QString(), QStringLiteral("YYYY-MM-DD")};
    QCommandLineOption week{QStringLiteral("week"), QString(), QStringLiteral("YYYY-MM-DD")};
    QCommandLineOption summaryOnly{QStringLiteral("summary-only")};
    QCommandLineOption lang{QStringLiteral("lang"), QString(), QStringLiteral("LANG")};
    QCommandLineOption digest{QStringLiteral("password-digest")};

    // The parser knows only what is listed here, so an option left out would be rejected as
    // unknown by parser.parse.
    QList<QCommandLineOption> all() const
    {
        return {help,  folder, separator, output,      raw,  range,
                since, until,  week,      summaryOnly, lang, digest};
    }
};

// The command from the words that are no option. Why they are wrong, or
// empty when they are right.
QString ReadCommand(const QStringList& words, ExportRequest& request)
{
    // value(0) gives an empty string on no words. For example "records 20" sets rangeText when
    // RangeTexts holds "20", "records 5" gives the records usage, no words give the full usage,
    // and "foo bar" gives "'foo bar'".
    const QString command = words.value(0);
    if (command == QLatin1String("summary") && words.size() == 1)
        request.summary = true;
    else if (command == QLatin1String("records") && words.size() == 2 &&
             RangeTexts().contains(words[1]))
        request.rangeText = words[1];
    else if (command == QLatin1String("report") && words.size() == 1)
        request.report = true;
    else if (command == QLatin1String("records"))
        return QStringLiteral("records 9|20|99|999");
    else
        return command.isEmpty() ? QStringLiteral("records 9|20|99|999 | summary | report")
                                 : QStringLiteral("'%1'").arg(words.join(QLatin1Char(' ')));
    // An empty reason lets ParseExportArguments go on to the next check.
    return QString();
}

// Each option belongs to its commands: the first one given to another
// command, or empty when there is none.
QString MisplacedOption(const QCommandLineParser& parser, const ExportOptions& options, bool report)
{
    // Report-only options given to records or summary are refused by their long name; for example
    // "records 9 --lang en" gives "--lang: report".
    for (const QCommandLineOption* option : {&options.range, &options.since, &options.until,
                                             &options.week, &options.summaryOnly, &options.lang})
        if (!report && parser.isSet(*option))
            return QStringLiteral("--%1: report").arg(option->names().constFirst());
    // The CSV options are refused with report in the same way, so every option reaching the later
    // readers belongs to the command.
    for (const QCommandLineOption* option : {&options.separator, &options.raw})
        if (report && parser.isSet(*option))
            return QStringLiteral("--%1: records, summary").arg(option->names().constFirst());
    return QString();
}

// The report's range, period, week, parts and language; why one is wrong,
// or empty.
QString ReadReportOptions(const QCommandLineParser& parser, const ExportOptions& options,
                          ExportRequest& request)
{
    // Runs for every command, but after MisplacedOption only report can have these set, so records
    // keeps the range that ReadCommand took from its words.
    if (parser.isSet(options.range)) {
        if (!RangeTexts().contains(parser.value(options.range)))
            return QStringLiteral("--range 9|20|99|999");
        request.rangeText = parser.value(options.range);
    }
    // Each pair binds an option to the request field it fills; a date must parse as yyyy-MM-dd and
    // be a real day, so "--since 2026-02-30" is refused.
    for (const auto& [option, day] :
         {std::pair{&options.since, &request.since}, std::pair{&options.until, &request.until},
          std::pair{&options.week, &request.week}})
        if (parser.isSet(*option)) {
            const QDate date =
                QDate::fromString(parser.value(*option), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                return QStringLiteral("--%1 YYYY-MM-DD").arg(option->names().constFirst());
            *day = date;
        }
    // Equal days are allowed and select a single day; only a start after the end is refused.
    if (request.since && request.until && *request.since > *request.until)
        return QStringLiteral("--since > --until");
    request.summaryOnly = parser.isSet(options.summaryOnly);
    // Without --lang, `english` keeps its default, and MakeExport picks Russian from a false
    // `english`.
    if (parser.isSet(options.lang)) {
        const QString text = parser.value(options.lang);
        if (text != QLatin1String("ru") && text != QLatin1String("en"))
            return QStringLiteral("--lang ru|en");
        request.english = text == QLatin1String("en");
    }
    return QString();
}

// The CSV's separator and texts, the class folder and the output file; why
// one is wrong, or empty.
QString ReadFileOptions(const QCommandLineParser& parser, const ExportOptions& options,
                        ExportRequest& request)
{
    // Only ";" or "," is taken and stored as one Latin-1 char; without the option the request's
    // own default separator stands.
    if (parser.isSet(options.separator)) {
        const QString text = parser.value(options.separator);
        if (text != QLatin1String(";") && text != QLatin1String(","))
            return QStringLiteral("--separator ; | --separator ,");
        request.separator = text.at(0).toLatin1();
    }
    request.raw = parser.isSet(options.raw);
    if (parser.isSet(options.folder))
        request.folder = parser.value(options.folder);
    if (parser.isSet(options.output)) {
        // An empty --output is refused, so a set `output` always names a file.
        if (parser.value(options.output).isEmpty())
            return QStringLiteral("--output FILE");
        request.output = parser.value(options.output);
    }
    return QString();
}

// What the package's configure step writes as ADM's digest: the program's
// own digest of the password on standard input, never the password itself.
int PrintPasswordDigest(QIODevice& out, QIODevice& err)
{
    // Only one line of standard input is taken as the password; nothing read gives kExitIncomplete
    // and no output.
    const std::optional<QByteArray> line = ReadPasswordLine(0);
    if (!line) {
        Say(err, QStringLiteral("нет пароля в стандартном вводе / no password on standard input"));
        return kExitIncomplete;
    }
    // Only the digest and a newline go to `out`, so the output can be taken whole as the store's
    // text.
    out.write((PasswordDigestText(QString::fromUtf8(*line)) + QLatin1Char('\n')).toUtf8());
    return kExitDone;
}

// True when `output` (none: standard output) may be written; otherwise false
// after telling `err` why not.
bool OutputAllowed(const QString& output, const QString& folder, QIODevice& err)
{
    // No output file means standard output, which has nothing to check.
    if (output.isEmpty())
        return true;
    // The class folder check comes before the file refusal, so a file there is named as being in
    // the class folder.
    if (LiesIn(output, folder)) {
        Say(err, QStringLiteral("в папку класса ничего не записывается / "
                                "nothing is written into the class folder: %1")
                     .arg(output));
        return false;
    }
    const NewFileRefusal refusal = NewFileRefusalAt(output);
    if (refusal != NewFileRefusal::None) {
        Say(err, RefusalText(refusal, output));
        return false;
    }
    return true;
}

// The HTML report of the class folder. A class folder that is not there gets
// no page; any other problem is named in the page too.
ExportResult ExportReport(const ExportRequest& request, const ClassSource& source)
{
    // `rangeNamed` marks that one range was asked for; without --range the filter's own ranges
    // stand.
    ReportFilter filter;
    if (!request.rangeText.isEmpty()) {
        filter.ranges = QStringList{request.rangeText};
        filter.rangeNamed = true;
    }
    filter.since = request.since;
    filter.until = request.until;
    // --week becomes the filter's `day`, the last day of the report's week.
    filter.day = request.week;
    // A null keeper makes GatherClassReport read the folder directly.
    const ClassReport report = GatherClassReport(source.folder, filter, source.keeper.get());
    ExportResult result;
    result.errors = report.errors;
    result.warnings = report.warnings;
    // With no folder the HTML stays empty, so WriteExport makes no file while the folder's error
    // still sets the exit code; the HTML travels in the `csv` field.
    if (FolderExists(source.folder))
        result.csv =
            ReportHtml(report, request.english ? ReportLanguage::English : ReportLanguage::Russian,
                       QDateTime::currentDateTime(),
                       request.summaryOnly ? ReportParts::SummaryOnly : ReportParts::Full);
    return result;
}

// The CSV or the report the command line asks for.
ExportResult MakeExport(const ExportRequest& request, const ClassSource& source)
{
    if (request.report)
        return ExportReport(request, source);
    // Without --raw the texts are prepared for a spreadsheet; --raw keeps them as stored.
    const TextFields texts = request.raw ? TextFields::Raw : TextFields::ForSpreadsheet;
    // Summary ignores the range; records uses the range that ReadCommand took from its second
    // word.
    return request.summary
               ? ExportSummary(source.folder, request.separator, texts, source.keeper.get())
               : ExportRecords(source.folder, request.rangeText, request.separator, texts,
                               source.keeper.get());
}

// Writes the export to `out`, or to `output` when one is named; nothing when
// there is nothing to write. Returns the exit code.
int WriteExport(const ExportResult& result, const QString& output, QIODevice& out, QIODevice& err)
{
    // Starts true so an empty export counts as written and the exit code rests on the errors
    // alone.
    bool written = true;
    if (result.csv.isEmpty()) {
        // Nothing to write: no output file is made.
    } else if (output.isEmpty()) {
        // A short write to `out` counts as not written.
        written = out.write(result.csv) == result.csv.size();
    } else {
        // A new file of this account's own, renamed onto the name: never
        // written through a link, nor given an old file's mode.
        const NewFileOutcome saved = WriteNewFileAs(output, result.csv);
        // The refusal is checked again when writing, for a file made or changed after
        // OutputAllowed, and ends with the same usage code.
        if (saved.refused != NewFileRefusal::None) {
            Say(err, RefusalText(saved.refused, output));
            return kExitUsage;
        }
        written = saved.written();
        if (!written)
            Say(err, QStringLiteral("не удалось записать / cannot write %1: %2")
                         .arg(output, qt_error_string(saved.error)));
    }
    // Done only with no errors and the data written; a file written despite read errors still
    // gives kExitIncomplete, and the file stays.
    return result.errors.isEmpty() && written ? kExitDone : kExitIncomplete;
}

} // namespace

// `arguments` holds the program's name first, as QCommandLineParser::parse expects; on failure
// `error` gets the reason and no request is returned.
std::optional<ExportRequest> ParseExportArguments(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    const ExportOptions options;
    parser.addOptions(options.all());
    if (!parser.parse(arguments)) {
        error = Wrong(parser.errorText());
        return std::nullopt;
    }
    ExportRequest request;
    // Help wins over everything else once the line parses, even a wrong command.
    if (parser.isSet(options.help)) {
        request.help = true;
        return request;
    }
    if (parser.isSet(options.digest)) {
        // Two words are the program's name and --password-digest; anything else beside it is
        // refused.
        if (arguments.size() != 2) {
            error = Wrong(QStringLiteral("--password-digest takes nothing else"));
            return std::nullopt;
        }
        request.passwordDigest = true;
        return request;
    }
    // Each check runs only while the ones before found nothing, so the first reason found is the
    // one told.
    QString reason = ReadCommand(parser.positionalArguments(), request);
    if (reason.isEmpty())
        reason = MisplacedOption(parser, options, request.report);
    if (reason.isEmpty())
        reason = ReadReportOptions(parser, options, request);
    if (reason.isEmpty())
        reason = ReadFileOptions(parser, options, request);
    if (!reason.isEmpty()) {
        error = Wrong(reason);
        return std::nullopt;
    }
    return request;
}

// Written by hand in both languages, separate from ExportOptions and the checks above, so an
// option or exit code changed there needs its lines changed here too.
QString ExportHelpText()
{
    return QStringLiteral(
        "Использование:\n"
        "  zelvo-export records 9|20|99|999 [параметры]\n"
        "  zelvo-export summary [параметры]\n"
        "  zelvo-export report [--range 9|20|99|999] [--since ГГГГ-ММ-ДД] [--until ГГГГ-ММ-ДД]\n"
        "                      [--week ГГГГ-ММ-ДД] [--summary-only] [--lang ru|en] [параметры]\n"
        "Выгружает результаты класса в файл CSV (UTF-8) для электронной таблицы\n"
        "или в отчёт HTML для браузера.\n"
        "  records N         таблица рекордов интервала 0–N: строка на каждое законченное\n"
        "                    упражнение"
        " в порядке записи (NikName, ФИО, Time, кол-во, Дата, Ошибок)\n"
        "  summary           сводная таблица: строка на каждого ученика по порядку ников\n"
        "                    (НИК, ФИО, Всего очков, Всего времени, Время — скорость,\n"
        "                    очков в минуту)\n"
        "  report            один файл HTML (стили и графики SVG внутри, ничего из сети,\n"
        "                    годится для печати): обзор класса — кто занимался за неделю\n"
        "                    и кто нет, упражнения класса по дням; по строке на ученика:\n"
        "                    упражнений за неделю и за период, дней с последнего упражнения,\n"
        "                    в основном интервале — лучшая и последняя скорость, её изменение,\n"
        "                    ошибок на 10 очков; всего времени и очков; «Внимание» с причиной;\n"
        "                    медиана класса; затем раздел на ученика: все интервалы и графики;\n"
        "                    управляющие знаки и знаки смены направления текста\n"
        "                    в нём показаны как U+FFFD\n"
        "Параметры:\n"
        "  --folder ПАПКА    папка класса; без него — папка класса из настроек программы\n"
        "                    («Папка конфигурации пользователей»), а если её нет — папка\n"
        "                    программы\n"
        "  --separator ;|,   разделитель полей, по умолчанию ;\n"
        "  --output ФАЙЛ     записать в файл, а не на стандартный вывод: новый файл\n"
        "                    с правами по umask, под этим именем; ссылка на этом месте\n"
        "                    заменяется, а не открывается; не обычный файл и то, что\n"
        "                    принадлежит другой учётной записи, — отказ (код выхода 2)\n"
        "  --raw             ник, ФИО и дата точно как хранятся; без него текст, который\n"
        "                    начинается с табуляции или возврата каретки или у которого\n"
        "                    первый непробельный знак (после NFKC, так что и ＝) — = + - @,\n"
        "                    записывается с апострофом впереди, чтобы электронная таблица\n"
        "                    не приняла его за формулу, а управляющие знаки (кроме\n"
        "                    табуляции) и знаки смены направления текста — как U+FFFD.\n"
        "                    Текстовые поля всегда в кавычках, числа — без них и как есть\n"
        "  --range N         (report) только интервал 0–N (9, 20, 99, 999); без него все\n"
        "  --since ДАТА      (report) только упражнения с этого дня (ГГГГ-ММ-ДД;\n"
        "                    с 01.09.2026 — --since 2026-09-01)\n"
        "  --until ДАТА      (report) только упражнения по этот день (ГГГГ-ММ-ДД)\n"
        "  --week ДАТА       (report) последний день недели отчёта (ГГГГ-ММ-ДД): неделя —\n"
        "                    семь дней по этот день; без него — по --until, а без него —\n"
        "                    по сегодня\n"
        "  --summary-only    (report) только обзор класса, без разделов учеников:\n"
        "                    класс из 30 учеников печатается на одной странице A4\n"
        "  --lang ru|en      (report) язык отчёта, по умолчанию русский\n"
        "  --password-digest прочитать пароль (первую строку стандартного ввода) и вывести\n"
        "                    его запись для хранилища настроек, как её записывает\n"
        "                    смена пароля в программе (для шагов установки пакета)\n"
        "  -h, --help        эта справка\n"
        "Доступ к папке класса — один из двух способов на выбор:\n"
        "  - учётная запись учителя, которую администратор компьютера включил в группу\n"
        "    zelvo (sudo adduser ИМЯ zelvo), читает папку сама, пароль не нужен;\n"
        "  - любая другая учётная запись читает папку класса из настроек программы\n"
        "    через хранителя папки класса (zelvo-keeper) по паролю ADM. Пароль\n"
        "    спрашивается в терминале и не отображается при вводе; если стандартный\n"
        "    ввод — не терминал, паролем считается его первая строка, например:\n"
        "    zelvo-export summary --output ~/класс.csv < ~/пароль-adm\n"
        "    В командной строке пароль не передаётся.\n"
        "В папку класса ничего не записывается. Что не удалось прочитать, сообщается\n"
        "в стандартном потоке ошибок; остальное всё равно выгружается.\n"
        "Код выхода: 0 — всё выгружено; 1 — нет папки или таблицы, файл не прочитан\n"
        "или не записан, пароль ADM неверный или не введён; 2 — неверная командная\n"
        "строка (и файл вывода в папке класса, не обычный или чужой).\n"
        "\n"
        "Usage:\n"
        "  zelvo-export records 9|20|99|999 [options]\n"
        "  zelvo-export summary [options]\n"
        "  zelvo-export report [--range 9|20|99|999] [--since YYYY-MM-DD] [--until YYYY-MM-DD]\n"
        "                      [--week YYYY-MM-DD] [--summary-only] [--lang ru|en] [options]\n"
        "Exports a class's results as a CSV file (UTF-8) for a spreadsheet\n"
        "or as an HTML report for a browser.\n"
        "  records N         the records table of the range 0–N: one row per finished\n"
        "                    exercise,"
        " in the order stored (NikName, ФИО, Time, кол-во, Дата, Ошибок)\n"
        "  summary           the summary table: one row per pupil, by nick\n"
        "                    (НИК, ФИО, Всего очков, Всего времени, Время — speed,\n"
        "                    points per minute)\n"
        "  report            one HTML file (styles and SVG charts inside, nothing from\n"
        "                    the network, printable): a class overview (who practised in\n"
        "                    the week and who did not, the class's exercises per day) with\n"
        "                    one row per pupil: exercises in the week and in the period,\n"
        "                    days since the last exercise, in the main range the best and\n"
        "                    latest speed, its change and errors per 10 points; total time\n"
        "                    and points; \"Attention\" with its reason; the class median;\n"
        "                    then one section per pupil with every range and charts;\n"
        "                    control characters and bidirectional controls in it\n"
        "                    are shown as U+FFFD\n"
        "Options:\n"
        "  --folder DIR      the class folder; without it the configuration store's\n"
        "                    \"PathUser\", and without that the program's folder\n"
        "  --separator ;|,   the field separator, ; by default\n"
        "  --output FILE     write to a file instead of standard output: a new file\n"
        "                    with the mode the umask gives, under that name; a link\n"
        "                    there is replaced, never followed; what is not a regular\n"
        "                    file or belongs to another account is refused (status 2)\n"
        "  --raw             nick, full name and date exactly as stored; without it a\n"
        "                    text beginning with a tab or a carriage return, or whose\n"
        "                    first non-blank character (after NFKC, so ＝ too) is\n"
        "                    = + - @, gets a leading apostrophe, so that a spreadsheet\n"
        "                    does not run it as a formula, and control characters\n"
        "                    (but the tab) and bidirectional controls become U+FFFD.\n"
        "                    Text fields are always quoted; numbers never, as they are\n"
        "  --range N         (report) only the range 0–N (9, 20, 99, 999); without it all\n"
        "  --since DATE      (report) only exercises from that day on (YYYY-MM-DD)\n"
        "  --until DATE      (report) only exercises up to that day (YYYY-MM-DD)\n"
        "  --week DATE       (report) the last day of the report's week (YYYY-MM-DD):\n"
        "                    the seven days to that day; without it --until, and\n"
        "                    without that today\n"
        "  --summary-only    (report) the class overview alone, no pupil's section:\n"
        "                    a class of 30 prints on one A4 page\n"
        "  --lang ru|en      (report) the report's language, Russian by default\n"
        "  --password-digest read a password (the first line of standard input) and print\n"
        "                    its digest text for the store, as the program's password\n"
        "                    change writes it (for the package's configure step)\n"
        "  -h, --help        this help\n"
        "The class folder is reached in one of two ways, to choose from:\n"
        "  - a teacher's account that the computer's administrator put in the group\n"
        "    zelvo (sudo adduser NAME zelvo) reads the folder itself, with no password;\n"
        "  - any other account reads the store's class folder through the class\n"
        "    folder's keeper (zelvo-keeper) with ADM's password. The password is asked\n"
        "    for on the terminal and not shown as it is typed; when standard input is\n"
        "    not a terminal, its first line is the password, for example:\n"
        "    zelvo-export summary --output ~/class.csv < ~/adm-password\n"
        "    The password is never given on the command line.\n"
        "Nothing is written into the class folder. Whatever cannot be read is named on\n"
        "standard error; the rest is exported all the same.\n"
        "Exit status: 0 everything exported; 1 no folder or table, a file not read\n"
        "or not written, ADM's password wrong or not given; 2 a wrong command line\n"
        "(an output file in the class folder, not a regular file or another account's\n"
        "too).\n");
}

int RunExportCommand(const QStringList& arguments, QIODevice& out, QIODevice& err,
                     const AdminPasswordSource& adminPassword)
{
    // A parse failure names the reason and where the help is, and ends with kExitUsage before
    // anything is read.
    QString error;
    const std::optional<ExportRequest> request = ParseExportArguments(arguments, error);
    if (!request) {
        Say(err, error);
        Say(err, QStringLiteral("справка / help: zelvo-export --help"));
        return kExitUsage;
    }
    if (request->help) {
        out.write(ExportHelpText().toUtf8());
        return kExitDone;
    }
    if (request->passwordDigest)
        return PrintPasswordDigest(out, err);

    // The folder is chosen before the output is checked, because OutputAllowed needs it to refuse
    // a file inside the class folder.
    const ClassSource source = ChooseClassSource(*request, err);
    // An empty default folder has already been told by DefaultFolder; a --folder that resolves to
    // nothing is left for the export to name.
    if (source.folder.isEmpty() && !request->folder)
        return kExitIncomplete;
    // The messages name the output file in full.
    const QString output =
        request->output ? QFileInfo(*request->output).absoluteFilePath() : QString();
    // The output is checked before any password is asked, so a refused name ends the command with
    // no prompt and no export.
    if (!OutputAllowed(output, source.folder, err))
        return kExitUsage;
    // ADM logs in before the export, since the keeper reads the folder only for a logged-in ADM.
    if (source.keeper) {
        const int code = LogInAdmin(*source.keeper, adminPassword, err);
        if (code != kExitDone)
            return code;
    }
    const ExportResult result = MakeExport(*request, source);
    // Warnings come before errors, and both are told before writing, so they appear even when the
    // write fails.
    for (const QString& warning : result.warnings)
        Say(err, warning);
    for (const QString& problem : result.errors)
        Say(err, problem);
    return WriteExport(result, output, out, err);
}
