/*
 * Installs one JavaScript guard in a profile so that `javascript:` addresses named by a page's
 * links, forms and embedded frames do nothing. The script listens in the capture phase on the
 * window for clicks, auxiliary clicks and submits. It walks the event's composed path to the first
 * `a` or `area` element with an address, and cancels the default action if that address would run
 * a script. For `iframe`, `frame`, `embed` and `object`, a MutationObserver rewrites such a source
 * to `about:blank`. The observer watches the document, every element added later, and each open
 * shadow root it finds; a WeakSet makes sure each root is observed only once. The single function
 * below puts that script into the profile's collection.
 */
#include "web/ScriptAddressGuard.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Runs before the page's own scripts, in every frame. Event objects and the document
// are shared with the page, so cancelling here cancels for the page too.
const char kGuard[] = R"js(
(function () {
  'use strict';
  // An address as the URL parser reads it: tabs and line breaks anywhere and blanks
  // or control characters in front do not count.
  function runsScript(address) {
    if (typeof address !== 'string') return false;
    var bare = address.replace(/[\t\n\r]/g, '').replace(/^[\u0000-\u0020]+/, '');
    return /^javascript:/i.test(bare);
  }
  var XLINK = 'http://www.w3.org/1999/xlink';
  // Where a link leads: its href, or an SVG link's xlink:href.
  function targetOf(node) {
    if (!node || !node.getAttribute || (node.localName !== 'a' && node.localName !== 'area')) return null;
    if (node.hasAttribute('href')) return node.getAttribute('href');
    return node.hasAttributeNS(XLINK, 'href') ? node.getAttributeNS(XLINK, 'href') : null;
  }
  function stopLink(event) {
    var path = event.composedPath ? event.composedPath() : [event.target];
    for (var i = 0; i < path.length; ++i) {
      var target = targetOf(path[i]);
      if (target !== null) {
        if (runsScript(target)) event.preventDefault();
        return;
      }
    }
  }
  window.addEventListener('click', stopLink, true);
  window.addEventListener('auxclick', stopLink, true);
  window.addEventListener('submit', function (event) {
    var submitter = event.submitter;
    var action = submitter && submitter.hasAttribute('formaction') ? submitter.getAttribute('formaction')
                                                                    : event.target.getAttribute('action');
    if (runsScript(action)) event.preventDefault();
  }, true);
  // A frame, object or embed that names one gets a blank page instead, before the
  // address is run: observers run before the task that would run it.
  var sources = {iframe: 'src', frame: 'src', embed: 'src', object: 'data'};
  function blank(element) {
    var attribute = element && sources[element.localName];
    if (attribute && runsScript(element.getAttribute(attribute))) element.setAttribute(attribute, 'about:blank');
  }
  // What is added under a root, the open shadow roots the markup declares included:
  // an observer of the document does not see into them, so each gets one of its own.
  var watched = new WeakSet();
  function sweep(root) {
    if (!root || !root.querySelectorAll) return;
    blank(root);
    var found = root.querySelectorAll('*');
    for (var i = 0; i < found.length; ++i) {
      blank(found[i]);
      if (found[i].shadowRoot) watch(found[i].shadowRoot);
    }
    if (root.shadowRoot) watch(root.shadowRoot);
  }
  var observer = new MutationObserver(function (records) {
    for (var i = 0; i < records.length; ++i) {
      var record = records[i];
      if (record.type === 'attributes') blank(record.target);
      for (var j = 0; j < record.addedNodes.length; ++j) sweep(record.addedNodes[j]);
    }
  });
  function watch(root) {
    if (watched.has(root)) return;
    watched.add(root);
    observer.observe(root, {childList: true, subtree: true, attributes: true, attributeFilter: ['src', 'data']});
    sweep(root);
  }
  watch(document);
})();
)js";

}  // namespace

namespace webguard {

void refuseScriptAddresses(QWebEngineProfile* profile) {
  QWebEngineScript guard;
  guard.setName(QStringLiteral("kvelora-script-address-guard"));
  guard.setSourceCode(QString::fromUtf8(kGuard));
  // Injecting at document creation runs the guard before any of the page's scripts and before the
  // parser adds elements. Its listeners are therefore in place for the first click, and the
  // observer sees every frame the markup names.
  guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // A world of its own shares the DOM and events with the page but not its globals. The page
  // cannot replace runsScript, remove the listeners or disconnect the observer.
  guard.setWorldId(QWebEngineScript::ApplicationWorld);
  // Each frame has its own window and document, so without this a link or nested frame inside an
  // iframe would go unguarded.
  guard.setRunsOnSubFrames(true);
  // Every page later created on this profile picks the script up from its collection.
  profile->scripts()->insert(guard);
}

}  // namespace webguard
