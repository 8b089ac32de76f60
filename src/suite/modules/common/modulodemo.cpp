/*
 * Builds a demo module's main form from Designer .ui texts and registers factories for that form
 * and for one demo screen per menu entry. carregaUi loads each text into a QMainWindow and copies
 * each menu's properties onto its menu action. criaFormModulo then folds later forms' menus into
 * the first, or into a base form from another library, through mescla. TRegistroModulo's
 * constructor reads the same texts as plain XML to find the entry names, because registration
 * happens while the library loads, long before any factory runs. The registrars it creates are
 * kept in m_registros until the object is destroyed.
 */
#include "modulodemo.h"

#include "menuitens.h"
#include "teladem.h"

#include <QAction>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUiLoader>
#include <QXmlStreamReader>

namespace {
Q_LOGGING_CATEGORY(lcModulos, "kelmo.modules.demo", QtWarningMsg)

struct TEntradaUi
{
    QString nome;
    QString caption;
};

// Read from the XML rather than from built widgets: a library registers its classes while it is
// being loaded, when there may be no application object yet.
QList<TEntradaUi> entradasDoUi(const QByteArray &ui)
{
    QList<TEntradaUi> entradas;
    QXmlStreamReader xml(ui);
    QString acao;
    // emTexto is set when an action's "text" property opens, and cleared by the first string read
    // after it. As a result, an action without a text property contributes no entry.
    bool emTexto = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A new action element replaces acao. Properties only count while acao is non-empty,
            // that is, inside an action.
            if (xml.name() == u"action")
                acao = xml.attributes().value(QLatin1StringView("name")).toString();
            else if (!acao.isEmpty() && xml.name() == u"property" &&
                     xml.attributes().value(QLatin1StringView("name")) == u"text")
                emTexto = true;
            else if (emTexto && xml.name() == u"string") {
                // readElementText consumes everything up to the string's end element, so the
                // reader continues after it.
                entradas.append({acao, xml.readElementText()});
                emTexto = false;
            }
        } else if (xml.isEndElement() && xml.name() == u"action") {
            // Leaving the action clears both flags, so a text property of a later non-action
            // widget is never attributed to it.
            acao.clear();
            emTexto = false;
        }
    }
    // On malformed XML, the entries read before the error are still returned.
    if (xml.hasError())
        qCWarning(lcModulos) << "menu inválido:" << xml.errorString() << "linha" << xml.lineNumber();
    return entradas;
}

// A QWidget cannot take a plain QObject as parent; such an owner still decides its lifetime.
void adota(QWidget *widget, QObject *owner, Qt::WindowFlags flags)
{
    if (!owner)
        return;
    // A widget owner becomes the parent directly, with the given flags, such as Qt::Window for the
    // main form.
    if (owner->isWidgetType()) {
        widget->setParent(static_cast<QWidget *>(owner), flags);
        return;
    }
    // widget is the connection's context, so the connection goes away if widget is deleted first.
    // Otherwise widget is deleted when owner is destroyed.
    QObject::connect(owner, &QObject::destroyed, widget, [widget] { delete widget; });
}

// A QMenu's own properties describe its popup; the item the shell walks is its menu action,
// so the component name, tag, group index and visibility are carried over to it.
void preparaMenus(QMainWindow *form)
{
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        QAction *item = menu->menuAction();
        // The shell looks entries up by component name, so the menu action takes the menu's
        // objectName.
        item->setObjectName(menu->objectName());
        for (const char *nome : {"tag", "groupIndex"}) {
            const QVariant valor = menu->property(nome);
            if (valor.isValid())
                item->setProperty(nome, valor);
        }
        // Without an itemVisible property, the action keeps its current visibility.
        const QVariant visivel = menu->property("itemVisible");
        if (visivel.isValid())
            item->setVisible(visivel.toBool());
    }
}

QMainWindow *carregaUi(const QByteArray &ui)
{
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    QUiLoader loader;
    QWidget *widget = loader.load(&buffer);
    auto *form = qobject_cast<QMainWindow *>(widget);
    // A failed load returns null, and a loaded widget that is not a QMainWindow is deleted here.
    // In both cases the part is reported and skipped.
    if (!form) {
        qCWarning(lcModulos) << "menu não carregado:" << loader.errorString();
        delete widget;
        return nullptr;
    }
    preparaMenus(form);
    return form;
}

QAction *menuJanelas(QMenuBar *barra)
{
    // The window menu is matched by caption, ignoring accelerators and case. The result is nullptr
    // when the bar has none.
    for (QAction *item : barra->actions())
        if (item->menu() && semAceleradores(item->text()).compare(u"Janelas", Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void mescla(QMainWindow *destino, QMainWindow *origem)
{
    QMenuBar *barra = destino->menuBar();
    QAction *janelas = menuJanelas(barra);
    for (QAction *topo : origem->menuBar()->actions()) {
        QMenu *sub = topo->menu();
        if (!sub)
            continue;
        // Menus are matched by objectName, and only among the bar's direct children.
        QMenu *alvo = barra->findChild<QMenu *>(sub->objectName(), Qt::FindDirectChildrenOnly);
        if (!alvo) {
            // A top-level menu the destination lacks is moved over whole. insertAction with a null
            // janelas appends at the end; otherwise the menu lands just before the window menu.
            sub->setParent(barra, sub->windowFlags());
            barra->insertAction(janelas, sub->menuAction());
            continue;
        }
        // For a menu present in both forms, its items and sub-menus are reparented into the
        // destination menu before being appended. This is what keeps them alive when origem is
        // deleted below.
        for (QAction *item : sub->actions()) {
            if (QMenu *filho = item->menu())
                filho->setParent(alvo, filho->windowFlags());
            else
                item->setParent(alvo);
            alvo->addAction(item);
        }
    }
    // Deleting origem destroys only what was not moved.
    delete origem;
}
} // namespace

QMainWindow *criaFormModulo(const QList<QByteArray> &menus, QMainWindow *base)
{
    // When base is given, every .ui text is merged into it. Otherwise the first text that loads
    // becomes the form. The result is null when nothing loads and there is no base.
    QMainWindow *form = base;
    for (const QByteArray &ui : menus) {
        QMainWindow *parte = carregaUi(ui);
        if (!parte)
            continue;
        if (!form)
            form = parte;
        else
            mescla(form, parte);
    }
    return form;
}

TRegistroModulo::TRegistroModulo(TModuloDemo modulo)
{
    const QString biblioteca = modulo.biblioteca;
    // A class the registry already knows is skipped, so the first library to register a name keeps
    // it. biblioteca is captured by reference, but it is only read during this constructor.
    auto registra = [&](const QString &classe, std::function<QObject *(QObject *)> cria) {
        if (TClassesKelmoBase::GetClass(classe, false))
            return;
        m_registros.push_back(
            std::make_unique<TClassRegistrar>(TClassInfoZYR{classe, biblioteca, std::move(cria), {}}));
    };

    const QString classeForm = modulo.classeForm;
    registra(classeForm,
             [menus = modulo.menus, classeBase = modulo.classeBase, classeForm](QObject *owner) -> QObject * {
                 QMainWindow *base = nullptr;
                 if (!classeBase.isEmpty()) {
                     if (const auto info = TClassesKelmoBase::GetClass(classeBase, false))
                         base = qobject_cast<QMainWindow *>(info->create(nullptr));
                     if (!base)
                         qCWarning(lcModulos) << classeForm << "sem o menu de" << classeBase;
                 }
                 QMainWindow *form = criaFormModulo(menus, base);
                 if (!form)
                     return nullptr;
                 // The object name is "fr" plus the class name without "Tfr", e.g. "TfrContabil"
                 // gives "frContabil".
                 form->setObjectName(QStringLiteral("fr") + classeForm.mid(3));
                 adota(form, owner, Qt::Window);
                 return form;
             });

    for (const QByteArray &ui : std::as_const(modulo.menus)) {
        for (const TEntradaUi &entrada : entradasDoUi(ui)) {
            const QString classe = nomeClasseForm(entrada.nome);
            // Three kinds of entry are skipped: "un..." entries, names whose class comes out as a
            // bare "Tfr", and classes listed in semTela, compared case-insensitively.
            if (entrada.nome.startsWith(u"un", Qt::CaseInsensitive) || classe == u"Tfr" ||
                modulo.semTela.contains(classe, Qt::CaseInsensitive))
                continue;
            registra(classe, [entrada](QObject *owner) -> QObject * {
                // The screen receives the entry's caption and component name. It keeps its own
                // window flags when adopted by the owner.
                auto *tela = new TfrTelaDemo(entrada.caption, entrada.nome);
                adota(tela, owner, tela->windowFlags());
                return tela;
            });
        }
    }

    // The main window's notification entries open these in whichever module is loaded.
    for (const TTelaNotificacaoDemo &t : TelasNotificacaoDemo())
        registra(t.classe, [t](QObject *owner) -> QObject * {
            auto *tela = new TfrTelaDemo(t.caption, t.classe, t.consulta);
            adota(tela, owner, tela->windowFlags());
            return tela;
        });
}

TRegistroModulo::~TRegistroModulo() = default;
