/*
 * Lists the four number ranges, each with its upper bound and its text, in one static list that
 * all callers share. The range texts and captions are derived from it in the same order.
 */
#include "records/number_range.h"

const std::vector<NumberRange>& NumberRanges()
{
    static const std::vector<NumberRange> ranges = {{9, QStringLiteral("9")},
                                                    {20, QStringLiteral("20")},
                                                    {99, QStringLiteral("99")},
                                                    {999, QStringLiteral("999")}};
    return ranges;
}

QStringList RangeTexts()
{
    QStringList texts;
    for (const NumberRange& range : NumberRanges())
        texts << range.rangeText;
    return texts;
}

// For example, the range with text "20" gets the caption "0-20".
QString RangeCaption(const NumberRange& range) { return QStringLiteral("0-") + range.rangeText; }
