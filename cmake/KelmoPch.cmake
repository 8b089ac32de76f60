# One precompiled header, built once per build tree and reused by every target that builds on Qt:
# the Qt and standard headers most sources include, parsed once instead of in each object.
#
# A precompiled header is only taken by a compile with the same code-generation flags, and clang
# also refuses one made with a macro the compile lacks. So the header's own target defines
# QT_CORE_LIB alone (every Qt target has it) and holds no QtTest or QtSql header, whose texts test
# the per-target QT_*_LIB and QT_TESTCASE_* macros. Every Qt target compiles with -fPIC (Qt's
# interface asks for it); targets with hidden visibility keep their own parse.
set(KELMO_PCH_HEADERS
    <algorithm> <array> <atomic> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <mutex>
    <optional> <string> <utility> <vector>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QElapsedTimer>
    <QtCore/QEvent> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QJsonArray>
    <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QList> <QtCore/QLocale> <QtCore/QLoggingCategory>
    <QtCore/QObject> <QtCore/QPointer> <QtCore/QProcess> <QtCore/QRegularExpression> <QtCore/QSet>
    <QtCore/QSettings> <QtCore/QStandardPaths> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QTemporaryDir> <QtCore/QThread> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
    <QtGui/QAction> <QtGui/QColor> <QtGui/QDesktopServices> <QtGui/QGuiApplication> <QtGui/QIcon>
    <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QScreen>
    <QtWidgets/QApplication> <QtWidgets/QDialog> <QtWidgets/QHBoxLayout> <QtWidgets/QLabel>
    <QtWidgets/QLineEdit> <QtWidgets/QMainWindow> <QtWidgets/QMdiArea> <QtWidgets/QMdiSubWindow>
    <QtWidgets/QMenu> <QtWidgets/QMenuBar> <QtWidgets/QPushButton> <QtWidgets/QToolBar>
    <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)

option(KELMO_PCH "Share one precompiled header of the Qt and standard headers" ON)

function(kelmo_pch_host)
    set(source "${CMAKE_BINARY_DIR}/kelmo_pch.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own object: nothing of its own.\n")
    add_library(kelmo_pch OBJECT "${source}")
    set_target_properties(kelmo_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(kelmo_pch PRIVATE Qt6::Core)
    target_include_directories(kelmo_pch PRIVATE
        $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(kelmo_pch PRIVATE ${KELMO_PCH_HEADERS})
endfunction()

# Whether <target> reaches a Qt library through what it links, at any depth.
function(_kelmo_links_qt target out)
    get_property(known GLOBAL PROPERTY _KELMO_LINKS_QT_${target} SET)
    if(known)
        get_property(result GLOBAL PROPERTY _KELMO_LINKS_QT_${target})
        set(${out} ${result} PARENT_SCOPE)
        return()
    endif()
    set_property(GLOBAL PROPERTY _KELMO_LINKS_QT_${target} FALSE)
    set(result FALSE)
    get_target_property(type ${target} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
        get_target_property(libraries ${target} ${property})
        if(NOT libraries)
            continue()
        endif()
        # Names inside generator expressions count too: more Qt found is harmless, less is not.
        string(REGEX MATCHALL "[A-Za-z0-9_.+:-]+" names "${libraries}")
        foreach(name IN LISTS names)
            if(name MATCHES "^Qt6::")
                set(result TRUE)
            elseif(TARGET ${name} AND NOT name STREQUAL target)
                get_target_property(imported ${name} IMPORTED)
                if(NOT imported)
                    _kelmo_links_qt(${name} linked)
                    if(linked)
                        set(result TRUE)
                    endif()
                endif()
            endif()
            if(result)
                break()
            endif()
        endforeach()
        if(result)
            break()
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY _KELMO_LINKS_QT_${target} ${result})
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Whether the moc step's own object of <target> will be empty: it holds the mocs of the headers
# AUTOMOC looks at (listed ones, and those named as a source) that no source includes itself. Most
# targets have none, and loading the precompiled header for an empty file costs a second.
function(_kelmo_moc_object_empty target out)
    set(${out} FALSE PARENT_SCOPE)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(headers)
    set(included "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
            set(${out} FALSE PARENT_SCOPE)
            return()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${folder}/${source}")
        endif()
        if(source MATCHES "\\.(h|hh|hpp|hxx)$")
            list(APPEND headers "${source}")
        elseif(source MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS "${source}")
            get_filename_component(base "${source}" NAME_WLE)
            get_filename_component(directory "${source}" DIRECTORY)
            foreach(suffix "" "_p")
                foreach(extension h hh hpp hxx)
                    if(EXISTS "${directory}/${base}${suffix}.${extension}")
                        list(APPEND headers "${directory}/${base}${suffix}.${extension}")
                    endif()
                endforeach()
            endforeach()
            file(STRINGS "${source}" lines REGEX "#[ \t]*include[ \t]*[\"<]moc_")
            string(APPEND included "${lines};")
        endif()
    endforeach()
    foreach(header IN LISTS headers)
        if(NOT EXISTS "${header}")
            return()
        endif()
        file(STRINGS "${header}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        get_filename_component(name "${header}" NAME_WLE)
        if(hits AND NOT included MATCHES "moc_${name}\\.cpp")
            return()
        endif()
    endforeach()
    set(${out} TRUE PARENT_SCOPE)
endfunction()

function(_kelmo_targets_below directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _kelmo_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists.
function(kelmo_share_pch)
    if(NOT KELMO_PCH)
        return()
    endif()
    kelmo_pch_host()
    _kelmo_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL "kelmo_pch")
            continue()
        endif()
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        if(visibility STREQUAL "hidden" OR own)
            continue()
        endif()
        _kelmo_links_qt(${target} linked)
        if(linked)
            target_precompile_headers(${target} REUSE_FROM kelmo_pch)
            _kelmo_moc_object_empty(${target} empty)
            if(empty)
                get_target_property(binary ${target} BINARY_DIR)
                set_source_files_properties("${binary}/${target}_autogen/mocs_compilation.cpp"
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
endfunction()
