#pragma once
// Keeps `javascript:` addresses from running in the program's web views. Chromium
// runs such an address inside the page's renderer, so it never reaches the page's
// navigation check: a link, an area, a form's action or a frame's source that names
// one is stopped in the page itself, by a script of the program's own that runs in a
// world of its own, where the page's scripts cannot see or change it. It covers what
// the page's markup names and what its scripts add to the document and to the shadow
// roots the markup declares; a page's own script can run what it likes anyway.
// GUI thread.
class QWebEngineProfile;

namespace webguard {

// Adds the guard to every page and frame the profile loads from now on.
void refuseScriptAddresses(QWebEngineProfile* profile);

}  // namespace webguard
