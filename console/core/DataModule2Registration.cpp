#include "console/core/DataModule2Registration.h"

namespace zelmora::console {

namespace {

// The flag the server's login page reads from the SYSLOGIN row to offer the logins as a list.
constexpr const char* kLoginSelect = "login_select";

}  // namespace

// The statements of WriteRegFieldFlags and WriteLoginFlags, here under one transaction, since each
// of those opens its own.
void SaveRegistration(TDataModule2& module, const TRegFieldList& fields, const TLoginOptions& options)
{
    db::Database& database = module.Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        soci::session& sql = database.Session();
        for (const TRegField& field : fields) {
            const int regShow = field.RegShow ? 1 : 0;
            const int required = field.Required ? 1 : 0;
            sql << "UPDATE SystemRegFields SET FLREGSHOW=:parRegShow,FLREQUIRED=:parRequired "
                   "WHERE FL_ID=:parId AND FLALLOWCHANGE=1",
                soci::use(regShow, "parRegShow"), soci::use(required, "parRequired"), soci::use(field.Id, "parId");
        }
        // A password that is not asked for is neither shown on the register page nor required.
        const int passwordShown = options.NoPassword ? 0 : 1;
        const std::string loginFlags = options.LoginFromList ? kLoginSelect : "";
        sql << "UPDATE SystemRegFields SET FLREGSHOW=:parRegShow,FLREQUIRED=:parRequired WHERE FLNAME='SYSPASSWORD'",
            soci::use(passwordShown, "parRegShow"), soci::use(passwordShown, "parRequired");
        sql << "UPDATE SystemRegFields SET FLAGS=:parFlags WHERE FLNAME='SYSLOGIN'", soci::use(loginFlags, "parFlags");
        transaction.Commit();
    });
}

}  // namespace zelmora::console
