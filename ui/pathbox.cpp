#include "ui/pathbox.h"

#include <QEvent>
#include <QLineEdit>

namespace qevra::ui {

namespace {

// What the box held before the clerk began typing in it, and the one
// message of a burst of refused keys.
class PathGuard : public QObject {
public:
    explicit PathGuard(QLineEdit *box) : QObject(box), m_box(box), m_before(box->text())
    {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!m_box->isModified() && fits(text))   // set by the program
                m_before = text;
        });
        connect(box, &QLineEdit::inputRejected, this, [this] {
            if (m_pending)
                return;
            m_pending = true;
            // The line edit takes the edit back once the signal is out.
            QMetaObject::invokeMethod(this, &PathGuard::refuse, Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::FocusIn)
            m_before = m_box->text();
        return QObject::eventFilter(watched, event);
    }

private:
    bool fits(const QString &text) const
    {
        const PathValidator *v = pathValidatorOf(m_box);
        return !v || v->limit().fits(text);
    }
    void refuse()
    {
        m_pending = false;
        const PathValidator *v = pathValidatorOf(m_box);
        if (!v)
            return;
        // Never the part of the path that fitted.
        m_box->setText(m_before);
        refuseLongPath(v->limit());
    }
    QLineEdit *m_box;
    QString m_before;
    bool m_pending = false;
};

} // namespace

QValidator::State PathValidator::validate(QString &input, int &) const
{
    return m_limit.fits(input) ? Acceptable : Invalid;
}

const PathValidator *pathValidatorOf(const QLineEdit *box)
{
    return box ? dynamic_cast<const PathValidator *>(box->validator()) : nullptr;
}

void makePathBox(QLineEdit *box, PathLimit limit)
{
    const bool guarded = pathValidatorOf(box);
    const QValidator *old = box->validator();
    box->setMaxLength(32767);
    box->setValidator(new PathValidator(limit, box));
    if (old && old->parent() == box)
        delete old;
    if (!guarded)
        new PathGuard(box);
}

bool setPath(QLineEdit *box, const QString &path)
{
    if (const PathValidator *v = pathValidatorOf(box); v && !checkPathFits(path, v->limit()))
        return false;
    box->setText(path);
    return true;
}

} // namespace qevra::ui
