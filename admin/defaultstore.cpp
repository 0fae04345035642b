#include "admin/defaultstore.h"

#include "admin/settingsdesc.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

namespace qevra::admin {

void fillDefaultStore(RunEnv &env)
{
    const QStringList &ids = RunEnv::flagIds();
    for (const QString &id : ids)
        *env.flagString(id) = completeFlagString(id, QString());
    // The main string is completed with blanks; its settings take "0".
    env._xsysmark = QString(400, u'0') + QString(100, u' ');
    setNmark(env, u"", 106, u"0");   // the phrase pick on
    for (const SettingRow &r : settingRows()) {
        if (!r.isFlag() || r.kind == SettingKind::Counter)
            continue;
        QString v = r.defaultValue;
        if (v.isEmpty()) {
            if (r.kind == SettingKind::Secret || r.kind == SettingKind::Date || r.kind == SettingKind::ItemCode
                || (r.kind == SettingKind::Text && r.check == SettingCheck::None))
                v = QString(r.len, u' ');   // texts, codes, dates and secrets start blank
            else if (r.kind == SettingKind::Mask)
                v = QString(r.mask).replace(u'9', u'0').replace(u'X', u'0');
            else
                continue;                   // the fresh string's "0" stands
        } else if (r.kind == SettingKind::Text) {
            v = cp950::padRight(v, r.len);  // left-aligned in its run, as the window writes it
        }
        setNmark(env, r.store, r.pos, v);
        if (r.pos2)
            setNmark(env, r.store, r.pos2, QString(r.len2, u' '));
    }
    if (env._xformrgb == 0)
        env._xformrgb = RunEnv::kDefaultFormRgb;
}

void writeDefaultStore(RunEnv &env)
{
    fillDefaultStore(env);
    env.saveStore(RunEnv::Writer::Program);
}

} // namespace qevra::admin
