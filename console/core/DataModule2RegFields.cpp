/*
 * Translates between the console's registration settings and the database layer's records, which
 * do the reading and writing. Fields that may not be changed are left out when listing.
 */
#include "console/core/DataModule2.h"

#include "database/LoginOptions.h"
#include "database/RegFields.h"

namespace zelmora::console {

TRegFieldList TDataModule2::GetRegFields()
{
    TRegFieldList fields;
    for (const TFieldRec& field : ReadRegFields(Connection())) {
        if (field.FLALLOWCHANGE)
            fields.push_back({field.FL_ID, field.FLCAPTION, field.FLREGSHOW, field.FLREQUIRED});
    }
    return fields;
}

void TDataModule2::SaveRegFields(const TRegFieldList& fields)
{
    // The qualified name picks the database layer's list, not the console's one. Only the key and
    // the two flags are filled; the rest keeps its defaults.
    zelmora::TRegFieldList rows;
    for (const TRegField& field : fields) {
        TFieldRec& row = rows.emplace_back();
        row.FL_ID = field.Id;
        row.FLREGSHOW = field.RegShow;
        row.FLREQUIRED = field.Required;
    }
    WriteRegFieldFlags(Connection(), rows);
}

TLoginOptions TDataModule2::GetLoginOptions()
{
    const TLoginFlags flags = ReadLoginFlags(Connection());
    return {flags.LoginSelect, flags.PasswordHidden};
}

void TDataModule2::SetLoginOptions(const TLoginOptions& options)
{
    WriteLoginFlags(Connection(), {options.LoginFromList, options.NoPassword});
}

}  // namespace zelmora::console
