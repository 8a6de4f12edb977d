// The page's service worker: keeps the page's files of one build for offline play. Its list and
// cache name are written by the build (make_page.py); a new build means a new cache name.
// A new build is fetched whole while the old one goes on, every file checked against its hash
// (a server caught halfway through an update fails the install, and the old build stays); it
// takes over when no page of the old one is open any more, the next start, and removes the old
// cache then. A running page therefore never gets files of two builds.
"use strict";
var CACHE = "@CACHE@";
var FILES = @FILES@;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) {
      return fetch(new Request(name, {cache: "no-cache", integrity: FILES[name]})).then(function (answer) {
        if (!answer.ok)
          throw new Error(name + ": HTTP " + answer.status);
        return cache.put(name, answer);
      });
    }));
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf("@CACHE_PREFIX@") === 0 && key !== CACHE;
    }).map(function (key) { return caches.delete(key); }));
  }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET")
    return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0)
    return;  // the content server, the store: the network's
  var name = url.pathname.slice(scope.pathname.length);
  if (name === "" && request.mode === "navigate")
    name = "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, name))
    return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (answer) {
    return answer || fetch(request);
  }));
});
