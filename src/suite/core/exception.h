#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Root of the suite's exceptions. The class name travels with the object because the
// global handler and the error report classify and show exceptions by it.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString &Message() const { return m_message; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Declares an exception class whose ClassName() is its own name.
#define KELMO_DECLARE_EXCEPTION(Name, Base)                                                                  \
    class Name : public Base                                                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        QString ClassName() const override { return QStringLiteral(#Name); }                                 \
    };

KELMO_DECLARE_EXCEPTION(EDatabaseError, Exception)
KELMO_DECLARE_EXCEPTION(EConvertError, Exception)
KELMO_DECLARE_EXCEPTION(EArgumentException, Exception)
KELMO_DECLARE_EXCEPTION(EPackageError, Exception)
// The run-time library's faults: a bad memory access, a bad pointer freed, memory exhausted.
KELMO_DECLARE_EXCEPTION(EAccessViolation, Exception)
KELMO_DECLARE_EXCEPTION(EInvalidPointer, Exception)
KELMO_DECLARE_EXCEPTION(EOutOfMemory, Exception)
// Mailed to the monitoring mailbox without a word to the user.
KELMO_DECLARE_EXCEPTION(EExceptionSilenciosaMonitoramentoZYR, Exception)
