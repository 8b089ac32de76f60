/*
 * Checks a registry that finds form and data module classes by name and loads their libraries from
 * the program folder when asked. initTestCase sets that folder from KELMO_DIST_DIR before any
 * lookup, and the tests run in order against libraries that stay loaded between them. The first
 * test compares what is known before and after initHandles, and the lookup "tfrsenhausuario"
 * returning TfrSenhaUsuario shows names match without regard to case. The last test creates each
 * data module under a good and a broken database setting, and expects EDatabaseError with nothing
 * left on the owner when it fails.
 */
#include "classregistry.h"
#include "conexaobanco.h"
#include "exception.h"
#include "programfolder.h"
#include "testdatabase.h"

#include <QtTest>

// The start-up libraries register their forms and data modules when loaded; this test links none
// of them, so each class appears only once its library is loaded from the program folder.
class TstRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR")); }

    void classesArriveWithTheirLibraries()
    {
        QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TdmProviders"), false)); // LibConnection is linked
        QVERIFY(!TClassesKelmoBase::GetClass(QStringLiteral("TdmZYR"), false));
        QVERIFY(!TClassesKelmoBase::GetClass(QStringLiteral("TdmZYRConsulta"), false));

        // Each handle starts at zero; a non-zero value after a lookup shows that library was
        // loaded for it.
        THandleZYR hzyr = 0, hmzyr = 0, hconnection = 0;
        TClassesKelmoBase::initHandles({{&hzyr, QStringLiteral("ZYRPackagesComponents")},
                                        {&hmzyr, QStringLiteral("LibServices")},
                                        {&hconnection, QStringLiteral("LibConnection")}});
        const auto login = TClassesKelmoBase::GetClass(QStringLiteral("tfrsenhausuario"), true);
        QVERIFY(login);
        QCOMPARE(login->className, QStringLiteral("TfrSenhaUsuario"));
        QVERIFY(hzyr != 0);
        // The login form was found in the first library searched, so the services library stayed
        // unloaded and its handle zero.
        QCOMPARE(hmzyr, THandleZYR(0)); // found before the services library was needed
        QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TfrServerConficuration"), false));
        QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TdmZYR"), false));

        // Only the services library has this class, so the lookup with true loads it and fills
        // hmzyr.
        QVERIFY(TClassesKelmoBase::GetClass(QStringLiteral("TdmZYRConsulta"), true));
        QVERIFY(hmzyr != 0);
        QVERIFY(TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents2")) != 0);
    }

    void unregisteredNameGivesNothing()
    {
        QVERIFY(!TClassesKelmoBase::GetClass(QStringLiteral("TfrNaoRegistrada"), true));
        // An empty name returns nothing, the same as an unknown one, and raises no error.
        QVERIFY(!TClassesKelmoBase::GetClass(QString(), true));
    }

    void dataModulesOpenTheConnection_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("broken");
        for (const char *c : {"TdmProviders", "TdmZYR", "TdmZYRConsulta"}) {
            QTest::addRow("%s, good configuration", c) << QString::fromLatin1(c) << false;
            QTest::addRow("%s, database missing", c) << QString::fromLatin1(c) << true;
        }
    }
    void dataModulesOpenTheConnection()
    {
        QFETCH(QString, className);
        QFETCH(bool, broken);
        // Loaded here so each data row works even when run alone, without the earlier test's
        // loading.
        TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
        TClassesKelmoBase::LoadPackage(QStringLiteral("LibServices"));
        TestDatabase db;
        QVERIFY(db.isValid());
        if (broken) {
            TServerConfiguration cfg;
            // A file name that does not exist in the test database's folder, so opening the
            // connection must fail.
            cfg.database = db.folder() + QStringLiteral("/outro.fdb");
            TConexaoBanco::setConfiguracao(cfg);
        }
        const auto info = TClassesKelmoBase::GetClass(className, true);
        QVERIFY(info && info->create);
        QObject owner;
        if (broken) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, info->create(&owner));
            // A failed create leaves the owner with no children, so no half-built module stays
            // attached to it.
            QVERIFY(owner.children().isEmpty());
        } else {
            QObject *dm = info->create(&owner);
            QVERIFY(dm);
            QCOMPARE(dm->parent(), &owner);
        }
    }
};

QTEST_MAIN(TstRegistry)
#include "tst_registry.moc"
