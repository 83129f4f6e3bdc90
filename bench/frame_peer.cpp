// The frame peer of bench/start.sh: a bare Qt 6 Widgets program with Quilldesk's frame, a main
// window captioned "Quillet" with a multiple-document area, the same menus, a toolbar of four
// buttons above the area, the same restored size, opened maximized. Nothing else: default style,
// no settings, no resources.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

namespace {

void AddEntries(QMenu* menu, std::initializer_list<const char*> captions) {
    for (const char* caption : captions)
        menu->addAction(caption);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow main;
    main.setWindowTitle("Quillet");
    // Quilldesk's restored place and size, 60, 516, 9132 x 4332 twips, in pixels.
    main.setGeometry(4, 34, 609, 289);
    main.setWindowState(Qt::WindowMaximized);
    main.setCentralWidget(new QMdiArea);

    QToolBar* toolbar = main.addToolBar("Toolbar");
    toolbar->setIconSize(QSize(20, 20));
    // Images drawn here: no file, no icon theme.
    for (const Qt::GlobalColor colour : {Qt::white, Qt::yellow, Qt::green, Qt::gray}) {
        QPixmap image(20, 20);
        image.fill(colour);
        toolbar->addAction(QIcon(image), {});
    }

    QMenu* file = main.menuBar()->addMenu("&File");
    AddEntries(file, {"&New Configuration", "&Open Configuration", "Open &Default Configuration",
                      "&Save Configuration", "Save Configuration &As"});
    file->addSeparator();
    file->addAction("&Exit");
    file->addSeparator()->setVisible(false);
    for (const char* recent : {"&1", "&2", "&3", "&4"})
        file->addAction(recent)->setVisible(false);
    AddEntries(main.menuBar()->addMenu("&Window"),
               {"&Cascade", "&Tile", "&Arrange Icons", "&Minimize All", "Close &All"});
    QMenu* help = main.menuBar()->addMenu("&Help");
    help->addAction("&Contents")->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction("&Search For Help On...");
    help->addSeparator();
    help->addAction("&About Quillet");

    main.show();
    return QApplication::exec();
}
