/*
 * Compares two snapshots of a record field by field, matching fields by caption, so a mere change
 * of order is no difference.
 */
#include "console/storage/RecordSnapshot.h"

#include <algorithm>

namespace zelmora::console {

namespace {

// The pointer leads into the given vector and holds only while that vector is unchanged; null
// means no such caption.
const TRecordField* FindField(const std::vector<TRecordField>& fields, const std::string& caption)
{
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const TRecordField& field) { return field.Caption == caption; });
    return found == fields.end() ? nullptr : &*found;
}

std::string Shown(const TRecordField* field)
{
    return field ? "\"" + field->Value + "\"" : std::string("(нет)");
}

std::string DifferenceLine(const std::string& caption, const TRecordField* was, const TRecordField* now)
{
    // One side marked secret is enough to keep both values out of the text.
    if ((was && was->Secret) || (now && now->Secret))
        return caption + ": изменен";
    return caption + ": было " + Shown(was) + ", стало " + Shown(now);
}

}  // namespace

std::vector<std::string> TRecordSnapshot::Differences(const TRecordSnapshot& was, const TRecordSnapshot& now)
{
    std::vector<std::string> lines;
    for (const TRecordField& field : was.Fields) {
        const TRecordField* other = FindField(now.Fields, field.Caption);
        if (!other || other->Value != field.Value)
            lines.push_back(DifferenceLine(field.Caption, &field, other));
    }
    // Adds only fields new to the later snapshot; those present in both were compared above and
    // would otherwise appear twice.
    for (const TRecordField& field : now.Fields) {
        if (!FindField(was.Fields, field.Caption))
            lines.push_back(DifferenceLine(field.Caption, nullptr, &field));
    }
    return lines;
}

}  // namespace zelmora::console
