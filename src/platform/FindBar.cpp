/*
 * Shows the find bar as a Qt widget: TFindBar is the window the program holds, and PFindBar is the
 * widget it makes in MakeWidget when the bar is created. Button clicks, edits typed in the find
 * field, option changes and the bar's keys all pass through TFindBar::Report to the one handler
 * given to OnAction. The getters and setters reach the widgets through FindBarBridge. Before
 * creation the getters give "", false or 0 and the setters do nothing, except SetTypeChoices,
 * which keeps the names for MakeWidget.
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size is passed, so any zero bytes inside the string are converted too rather than ending it.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }

const char kTip[] =
    "Each string is searched on its own: a word split into syllables across strings (\"Hal-\", "
    "\"le-\", \"lu-\", \"jah\") is not found as one word.";

}  // namespace

// The bar's Qt widget: its fields and buttons, and the keys that belong to the bar wherever the
// focus is inside it.
class PFindBar : public QWidget {
public:
  // Two rows: the find field with its buttons and options on top, and the replacement line with
  // the news label below. The news label stays on the second row even when ShowReplace hides the
  // replacement widgets.
  PFindBar(TFindBar* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setToolTip(QString::fromUtf8(kTip));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(4);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    find = new QLineEdit(this);
    find->setPlaceholderText(QStringLiteral("Find"));
    find->setToolTip(QString::fromUtf8(kTip));
    auto* previous = new QPushButton(QStringLiteral("Previous"), this);
    auto* next = new QPushButton(QStringLiteral("Next"), this);
    matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    wholeWords = new QCheckBox(QStringLiteral("Whole words"), this);
    types = new QComboBox(this);
    news = new QLabel(this);
    // Plain text, so news holding markup characters is shown as written.
    news->setTextFormat(Qt::PlainText);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    first->addWidget(new QLabel(QStringLiteral("Find:"), this));
    first->addWidget(find, 1);
    first->addWidget(previous);
    first->addWidget(next);
    first->addWidget(matchCase);
    first->addWidget(wholeWords);
    first->addWidget(types);
    first->addWidget(close);

    replaceLabel = new QLabel(QStringLiteral("Replace with:"), this);
    replace = new QLineEdit(this);
    replaceOne = new QPushButton(QStringLiteral("Replace"), this);
    replaceAll = new QPushButton(QStringLiteral("Replace All"), this);
    second->addWidget(replaceLabel);
    second->addWidget(replace, 1);
    second->addWidget(replaceOne);
    second->addWidget(replaceAll);
    second->addWidget(news, 1);

    // The bar's buttons take no focus: the keys stay in the fields, and a click leaves the focus
    // where the user had it.
    for (QPushButton* b : {previous, next, close, replaceOne, replaceAll}) b->setFocusPolicy(Qt::NoFocus);
    // Only the fields and option boxes get the filter; the buttons take no focus, so keys never
    // reach them.
    for (QWidget* w : std::initializer_list<QWidget*>{find, replace, matchCase, wholeWords, types})
      w->installEventFilter(this);

    connect(previous, &QPushButton::clicked, this, [this] { owner_->Report(TFindBar::FindPrevious); });
    connect(next, &QPushButton::clicked, this, [this] { owner_->Report(TFindBar::FindNext); });
    connect(replaceOne, &QPushButton::clicked, this, [this] { owner_->Report(TFindBar::Replace); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { owner_->Report(TFindBar::ReplaceAll); });
    connect(close, &QPushButton::clicked, this, [this] { CloseByUser(); });
    // textEdited fires only for the user's typing, not for setText, which is why SetFindText
    // reports Changed itself.
    connect(find, &QLineEdit::textEdited, this, [this] { owner_->Report(TFindBar::Changed); });
    connect(matchCase, &QCheckBox::toggled, this, [this] { owner_->Report(TFindBar::Changed); });
    connect(wholeWords, &QCheckBox::toggled, this, [this] { owner_->Report(TFindBar::Changed); });
    // SetTypeChoices' clear() and addItem also change the index, so rebuilding the list reports
    // Changed through this connection.
    connect(types, &QComboBox::currentIndexChanged, this, [this] { owner_->Report(TFindBar::Changed); });
  }

  void ShowReplace(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{replaceLabel, replace, replaceOne, replaceAll}) w->setVisible(on);
  }

  // Hidden before the report, so the handler already sees IsOpen() false.
  void CloseByUser() {
    hide();
    owner_->Report(TFindBar::Closed);
  }

  QLineEdit *find, *replace;
  QCheckBox *matchCase, *wholeWords;
  QComboBox* types;
  QLabel *news, *replaceLabel;
  QPushButton *replaceOne, *replaceAll;

protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // ShortcutOverride arrives before a menu action or QShortcut can match the key; accepting it
    // makes Qt deliver the key to this widget as a KeyPress instead.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return QWidget::eventFilter(obj, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    // Keypad is dropped so keypad Enter counts like Return. Any Ctrl, Alt or Meta leaves the key
    // to others, and Shift+Escape passes on too.
    const Qt::KeyboardModifiers others = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    int action = -1;
    if (others == Qt::NoModifier) {
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F3)
        action = shift ? TFindBar::FindPrevious : TFindBar::FindNext;
      else if (k->key() == Qt::Key_Escape && !shift)
        action = TFindBar::Closed;
    }
    if (action < 0) return QWidget::eventFilter(obj, e);
    // The bar's own keys, before the menu's shortcuts (F3 is Edit's too) and before the field.
    e->accept();
    // The override only claims the key; the action runs on the KeyPress that follows, so it runs
    // once per key.
    if (e->type() == QEvent::ShortcutOverride) return true;
    if (action == TFindBar::Closed) CloseByUser();
    else owner_->Report(static_cast<TFindBar::Action>(action));
    return true;
  }

private:
  TFindBar* owner_;
};

class FindBarBridge {
public:
  // The cast holds because MakeWidget makes a PFindBar; callers check IsCreated() or create the
  // bar first.
  static PFindBar* Of(const TFindBar* bar) { return static_cast<PFindBar*>(bar->Widget()); }
};

// No WS_VISIBLE in the style.
TFindBar::TFindBar(TWindow* parent) : TWindow(parent, "") {
  // Hidden until Edit > Find or Edit > Replace opens it.
  Attr.style = WS_CHILD;
}

QWidget* TFindBar::MakeWidget(QWidget* parentWidget) {
  auto* w = new PFindBar(this, parentWidget);
  // "All types" takes index 0, so the combo's index is TypeChoice itself: with names {"A","B"},
  // "B" is index 2.
  w->types->addItem(QStringLiteral("All types"));
  for (const std::string& name : typeNames_) w->types->addItem(FromUtf8(name));
  w->ShowReplace(withReplace_);
  w->hide();  // explicitly: a layout would otherwise show it with the frame
  return w;
}

void TFindBar::Report(Action a) {
  if (handler_) handler_(a);
}

void TFindBar::Open(bool withReplace) {
  // Set before Create, so a fresh widget already shows or hides the replacement line. If Create
  // fails, the bar stays unopened.
  withReplace_ = withReplace;
  if (!IsCreated() && !Create()) return;
  PFindBar* w = FindBarBridge::Of(this);
  w->ShowReplace(withReplace);
  w->show();
  w->find->setFocus(Qt::ShortcutFocusReason);
  // Selecting all lets new typing replace the last search text.
  w->find->selectAll();
}

void TFindBar::Close() {
  // Unlike CloseByUser, this reports no Closed.
  if (IsCreated()) Widget()->hide();
}

// isHidden looks only at the bar's own show and hide, not at whether its parents are on screen.
bool TFindBar::IsOpen() const { return IsCreated() && !Widget()->isHidden(); }

void TFindBar::SetTypeChoices(const std::vector<std::string>& names) {
  typeNames_ = names;
  // Before creation the names are only kept; MakeWidget fills the list from typeNames_.
  if (!IsCreated()) return;
  PFindBar* w = FindBarBridge::Of(this);
  w->types->clear();
  w->types->addItem(QStringLiteral("All types"));
  for (const std::string& name : names) w->types->addItem(FromUtf8(name));
}

std::string TFindBar::FindText() const { return IsCreated() ? ToUtf8(FindBarBridge::Of(this)->find->text()) : ""; }
std::string TFindBar::ReplaceText() const {
  return IsCreated() ? ToUtf8(FindBarBridge::Of(this)->replace->text()) : "";
}
bool TFindBar::MatchCase() const { return IsCreated() && FindBarBridge::Of(this)->matchCase->isChecked(); }
bool TFindBar::WholeWords() const { return IsCreated() && FindBarBridge::Of(this)->wholeWords->isChecked(); }
int TFindBar::TypeChoice() const {
  // An empty list has index -1, which is clamped to 0 (all types).
  return IsCreated() ? std::max(0, FindBarBridge::Of(this)->types->currentIndex()) : 0;
}

void TFindBar::SetFindText(const std::string& text) {
  if (!IsCreated()) return;
  FindBarBridge::Of(this)->find->setText(FromUtf8(text));
  // setText does not emit textEdited, so the change is reported here by hand.
  Report(Changed);
}
void TFindBar::SetReplaceText(const std::string& text) {
  if (IsCreated()) FindBarBridge::Of(this)->replace->setText(FromUtf8(text));
}
void TFindBar::SetMatchCase(bool on) {
  if (IsCreated()) FindBarBridge::Of(this)->matchCase->setChecked(on);
}
void TFindBar::SetWholeWords(bool on) {
  if (IsCreated()) FindBarBridge::Of(this)->wholeWords->setChecked(on);
}
void TFindBar::SetTypeChoice(int choice) {
  // A change of index reaches the handler as Changed through the currentIndexChanged connection.
  if (IsCreated()) FindBarBridge::Of(this)->types->setCurrentIndex(choice);
}

void TFindBar::SetNews(const std::string& text) {
  if (IsCreated()) FindBarBridge::Of(this)->news->setText(FromUtf8(text));
}
std::string TFindBar::News() const { return IsCreated() ? ToUtf8(FindBarBridge::Of(this)->news->text()) : ""; }
std::string TFindBar::Tip() const { return kTip; }

QWidget* TFindBar::FindFieldWidget() const { return IsCreated() ? FindBarBridge::Of(this)->find : nullptr; }
QWidget* TFindBar::ReplaceFieldWidget() const { return IsCreated() ? FindBarBridge::Of(this)->replace : nullptr; }
