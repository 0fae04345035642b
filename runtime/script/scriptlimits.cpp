/*
 * Supplies the JavaScript that bounds what the built-ins of one engine will work on. It swaps
 * methods and constructors for wrappers that measure their input, or the result as it grows, throw
 * a RangeError past a bound and otherwise rely on the originals. Four bounds are used: text for
 * incoming strings, result for strings being built, items for lists and bytes for binary data. The
 * originals are captured at the start, so it must run before any script, and once per engine, or
 * the wrappers would be wrapped again.
 */
#include "runtime/script/scriptlimits.h"

namespace qevra::script {

// Returns the source of a function taking the global object and an object with text, result, items
// and bytes. Replacements are judged by their worst case. For a 10-character text, a pattern
// object and the replacement "$&$&", there may be 11 matches, one at each position and one at the
// end, and each of the 2 dollar signs may insert the whole text: 10 + 11 * (4 + 2 * 10) = 274,
// which must not pass the result bound. A split with no limit, at 1000 items, asks for 1001 pieces
// and is refused if it gets them.
const char *limitsGlue()
{
    // Wrappers pass on the converted number or text they measured, because converting an object
    // again could run its valueOf or toString and give another value. Inside, originals go through
    // rapply, and list items are written with item(), since a plain assignment could reach a
    // setter a script put on Array.prototype. A replaced constructor is also set as its
    // prototype's constructor, so [].constructor leads to the bounded Array. Names the engine
    // lacks are skipped. JSON.stringify with a list of keys runs twice, first to measure, so a
    // toJSON method may be called twice.
    return R"JS(
(function (G, L) {
  "use strict";
  var TEXT = L.text, RESULT = L.result, ITEMS = L.items, BYTES = L.bytes;
  // Taken before any script runs: the checks below use nothing a script can replace.
  var rapply = Reflect.apply, rconstruct = Reflect.construct, ownKeys = Reflect.ownKeys,
      define = Object.defineProperty, describe = Object.getOwnPropertyDescriptor,
      protoOf = Object.getPrototypeOf, setProto = Object.setPrototypeOf, ObjectT = Object,
      isArray = Array.isArray, Str = String, Num = Number, RangeErr = RangeError, TypeErr = TypeError,
      arrayJoin = Array.prototype.join, arrayMap = Array.prototype.map, arrayFlat = Array.prototype.flat,
      strIndexOf = String.prototype.indexOf, iterator = Symbol.iterator, spreadable = Symbol.isConcatSpreadable,
      regexpReplace = RegExp.prototype[Symbol.replace], regexpSplit = RegExp.prototype[Symbol.split],
      regexpMatch = RegExp.prototype[Symbol.match], globalGetter = describe(RegExp.prototype, "global").get;
  var typedProto = protoOf(Int8Array).prototype, typedLength = describe(typedProto, "length").get;
  var bufferLength = describe(ArrayBuffer.prototype, "byteLength").get;

  function tooLarge(what) { throw new RangeErr(what + " is too large for a site script"); }
  function text(v) { return typeof v === "string" ? v : Str(v); }
  function isObject(v) { return v !== null && (typeof v === "object" || typeof v === "function"); }
  function typedCount(o) { try { return rapply(typedLength, o, []); } catch (e) { return -1; } }
  function isBuffer(o) { try { rapply(bufferLength, o, []); return true; } catch (e) { return false; } }
  function item(list, i, v) { define(list, i, { value: v, writable: true, enumerable: true, configurable: true }); }

  // The length a built-in reads: a plain value, or a typed array's own; a
  // getter could tell the check one length and the built-in another.
  function lengthOf(o) {
    if (!isObject(o)) return typeof o === "string" ? o.length : 0;
    for (var p = o; p !== null; p = protoOf(p)) {
      var d = describe(p, "length");
      if (!d) continue;
      if (d.get === typedLength) return typedCount(o);
      if (!("value" in d) || isObject(d.value))
        throw new TypeErr("the length of a list must be a plain value in a site script");
      var n = Num(d.value);
      return n > 0 ? n : 0;
    }
    return 0;
  }
  function fewItems(o) { if (lengthOf(o) > ITEMS) tooLarge("the list"); }
  function shortText(s) { if (s.length > TEXT) tooLarge("the text"); return s; }

  // Puts `body(this, arguments, original, key)` in place of a method, keeping its
  // name, length and attributes; like the built-ins it cannot be called with new.
  function method(holder, key, body) {
    var d = describe(holder, key);
    if (!d || typeof d.value !== "function") return;
    var f = d.value;
    var w = { m() { return body(this, arguments, f, key); } }.m;
    define(w, "name", { value: f.name, configurable: true });
    define(w, "length", { value: f.length, configurable: true });
    define(holder, key, { value: w, writable: d.writable, enumerable: d.enumerable, configurable: d.configurable });
  }
  function eachMethod(holder, skip, body) {
    ownKeys(holder).forEach(function (k) {
      if (skip.indexOf(k) < 0) method(holder, k, body);
    });
  }
  // Puts a checking constructor in place of G[name]; `check` may give the arguments to pass.
  function constructor(name, check) {
    var C = G[name];
    if (typeof C !== "function") return;
    var W = function () {
      var a = check(arguments) || arguments;
      return new.target === undefined ? rapply(C, undefined, a) : rconstruct(C, a, new.target === W ? C : new.target);
    };
    ownKeys(C).forEach(function (k) {
      if (k !== "prototype" && k !== "length" && k !== "name") define(W, k, describe(C, k));
    });
    define(W, "name", { value: C.name, configurable: true });
    define(W, "length", { value: C.length, configurable: true });
    define(W, "prototype", { value: C.prototype, writable: false, enumerable: false, configurable: false });
    define(C.prototype, "constructor", { value: W, writable: true, enumerable: false, configurable: true });
    setProto(W, protoOf(C));
    define(G, name, { value: W, writable: true, enumerable: false, configurable: true });
    return W;
  }

  // --- texts ---------------------------------------------------------------
  // A replacement text or function whose results together stay under the bound.
  function boundedReplacement(s, rep, global) {
    var total = s.length;
    if (typeof rep === "function")
      return function () {
        var r = text(rapply(rep, undefined, arguments));
        total += r.length;
        if (total > RESULT) tooLarge("the text");
        return r;
      };
    var r = text(rep);
    var dollars = 0;
    for (var at = rapply(strIndexOf, r, ["$"]); at >= 0; at = rapply(strIndexOf, r, ["$", at + 1])) ++dollars;
    var times = global ? s.length + 1 : 1;
    if (s.length + times * (r.length + dollars * s.length) > RESULT) tooLarge("the text");
    return r;
  }
  // A pattern object may replace every match, whatever its flags say.
  function isGlobal(pattern) { return isObject(pattern); }
  // What a built-in reading rx.global will see; a getter of the script's own counts as global.
  function globalFlag(rx) {
    for (var p = rx; p !== null; p = protoOf(p)) {
      var d = describe(p, "global");
      if (!d) continue;
      if (d.get === globalGetter) return rapply(globalGetter, rx, []);
      return "value" in d ? !!d.value : true;
    }
    return false;
  }
  // Splitting and matching make a text per piece: their count is bounded. A
  // split stops one piece past the bound; a global match of a long text is refused.
  function split(f, self, a, limit) {
    var lim = limit === undefined ? 4294967295 : Num(limit) >>> 0;
    a[1] = lim > ITEMS + 1 ? ITEMS + 1 : lim;
    var out = rapply(f, self, a);
    if (lim > ITEMS + 1 && out.length > ITEMS) tooLarge("the list");
    return out;
  }
  function fewMatches(s) { if (s.length + 1 > ITEMS) tooLarge("the list"); }
  var textArgs = {
    match: function (s, a) { if (isObject(a[0]) && globalFlag(a[0])) fewMatches(s); return a; },
    repeat: function (s, a) {
      var n = Num(a[0]);
      if (n > 0 && s.length * n > RESULT) tooLarge("the text");
      return [n];
    },
    padStart: function (s, a) { var n = Num(a[0]); if (n > RESULT) tooLarge("the text"); return [n, a[1]]; },
    padEnd: function (s, a) { var n = Num(a[0]); if (n > RESULT) tooLarge("the text"); return [n, a[1]]; },
    concat: function (s, a) {
      var out = [], total = s.length;
      for (var i = 0; i < a.length; ++i) {
        var t = text(a[i]);
        total += t.length;
        if (total > RESULT) tooLarge("the text");
        item(out, i, t);
      }
      return out;
    },
    replace: function (s, a) { return [a[0], boundedReplacement(s, a[1], isGlobal(a[0]))]; },
    replaceAll: function (s, a) { return [a[0], boundedReplacement(s, a[1], true)]; }
  };
  eachMethod(String.prototype, ["constructor", "toString", "valueOf", iterator], function (self, a, f, key) {
    if (self === null || self === undefined) return rapply(f, self, a);
    var s = shortText(text(self));
    for (var i = 0; i < a.length; ++i)
      if (typeof a[i] === "string") shortText(a[i]);
    if (key === "split") return split(f, s, [a[0], 0], a[1]);
    return rapply(f, s, typeof key === "string" && textArgs[key] ? textArgs[key](s, a) : a);
  });
  eachMethod(RegExp.prototype, ["constructor", "compile", "toString"], function (self, a, f) {
    if (a.length === 0) return rapply(f, self, a);
    var s = shortText(text(a[0]));
    if (f === regexpReplace) return rapply(f, self, [s, boundedReplacement(s, a[1], true)]);
    if (f === regexpSplit) return split(f, self, [s, 0], a[1]);
    if (f === regexpMatch && globalFlag(self)) fewMatches(s);
    var rest = [s];
    for (var i = 1; i < a.length; ++i) item(rest, i, a[i]);
    return rapply(f, self, rest);
  });
  ["parseInt", "parseFloat", "escape", "unescape", "encodeURI", "encodeURIComponent", "decodeURI",
   "decodeURIComponent"].forEach(function (k) {
    method(G, k, function (self, a, f) { return rapply(f, self, [shortText(text(a[0])), a[1]]); });
  });

  // --- lists ---------------------------------------------------------------
  function count(list, depth, total) {
    var n = lengthOf(list);
    if (n > ITEMS) tooLarge("the list");
    for (var i = 0; i < n; ++i) {
      var e = list[i];
      if (depth > 0 && isArray(e)) total = count(e, depth - 1, total);
      else ++total;
      if (total > ITEMS) tooLarge("the list");
    }
    return total;
  }
  // The elements as texts, as join makes them, with their total length bounded.
  function joined(o, sep, each) {
    var n = lengthOf(o), parts = [], total = 0;
    for (var i = 0; i < n; ++i) {
      var e = o[i];
      var t = e === undefined || e === null ? "" : each(e);
      total += t.length + sep.length;
      if (total > RESULT) tooLarge("the text");
      item(parts, i, t);
    }
    return rapply(arrayJoin, parts, [sep]);
  }
  var listBodies = {
    join: function (o, a) { return joined(o, a[0] === undefined ? "," : text(a[0]), text); },
    toLocaleString: function (o) { return joined(o, ",", function (e) { return text(e.toLocaleString()); }); },
    concat: function (o, a, f) {
      var n = lengthOf(o);
      for (var i = 0; i < a.length; ++i) {
        var x = a[i], spread = isObject(x) ? x[spreadable] : undefined;
        n += (spread === undefined ? isArray(x) : !!spread) ? lengthOf(x) : 1;
        if (n > ITEMS) tooLarge("the list");
      }
      return rapply(f, o, a);
    },
    flat: function (o, a, f) {
      var depth = a[0] === undefined ? 1 : Num(a[0]);
      count(o, depth, 0);
      return rapply(f, o, [depth]);
    },
    flatMap: function (o, a) {
      var mapped = rapply(arrayMap, o, a);
      count(mapped, 1, 0);
      return rapply(arrayFlat, mapped, [1]);
    }
  };
  eachMethod(Array.prototype, ["constructor", "toString", "values", "keys", "entries", iterator], function (self, a, f, key) {
    if (self === null || self === undefined) return rapply(f, self, a);
    var o = ObjectT(self);
    fewItems(o);
    return typeof key === "string" && listBodies[key] ? listBodies[key](o, a, f) : rapply(f, self, a);
  });
  eachMethod(typedProto, ["constructor", "toString", "values", "keys", "entries", iterator], function (self, a, f, key) {
    var n = typedCount(self);
    if (n > BYTES) tooLarge("the list");
    if ((key === "join" || key === "toLocaleString") && n * (text(a[0] === undefined ? "," : a[0]).length + 25) > RESULT)
      tooLarge("the text");
    return rapply(f, self, a);
  });
  var ArrayW = constructor("Array", function (a) {
    if (a.length === 1 && typeof a[0] === "number" && a[0] > ITEMS) tooLarge("the list");
  });
  method(ArrayW, "from", function (self, a, f) {
    var src = a[0];
    if (typeof src === "string") shortText(src);
    else if (isObject(src) && (isArray(src) || src[iterator] === undefined)) fewItems(src);
    return rapply(f, self, a);
  });
  ["Set", "Map", "WeakSet", "WeakMap"].forEach(function (name) {
    constructor(name, function (a) { if (isArray(a[0])) fewItems(a[0]); });
  });
  ["keys", "values", "entries", "getOwnPropertyNames", "getOwnPropertyDescriptors", "fromEntries", "assign"].forEach(function (k) {
    method(ObjectT, k, function (self, a, f) {
      for (var i = 0; i < a.length; ++i) if (typeof a[i] === "string" || isObject(a[i])) fewItems(a[i]);
      return rapply(f, self, a);
    });
  });
  method(Reflect, "ownKeys", function (self, a, f) { if (isObject(a[0])) fewItems(a[0]); return rapply(f, self, a); });

  // --- binary data -----------------------------------------------------------
  ["ArrayBuffer", "SharedArrayBuffer"].forEach(function (name) {
    constructor(name, function (a) {
      var n = Num(a[0]);
      if (n > BYTES) tooLarge("the buffer");
      return [n];
    });
  });
  ["Int8Array", "Uint8Array", "Uint8ClampedArray", "Int16Array", "Uint16Array", "Int32Array", "Uint32Array",
   "Float32Array", "Float64Array", "BigInt64Array", "BigUint64Array"].forEach(function (name) {
    var size = G[name] ? G[name].BYTES_PER_ELEMENT : 1;
    constructor(name, function (a) {
      var x = a[0];
      if (!isObject(x)) {
        if (Num(x) * size > BYTES) tooLarge("the buffer");
      } else if (!isBuffer(x)) {
        var n = typedCount(x) >= 0 || isArray(x) || x[iterator] === undefined ? lengthOf(x) : 0;
        if (n > ITEMS || n * size > BYTES) tooLarge("the buffer");
      }
    });
  });

  // --- JSON ------------------------------------------------------------------
  method(JSON, "stringify", function (self, a, f) {
    var rep = a[1], total = 0;
    function guard(k, x) {
      if (typeof rep === "function") x = rapply(rep, this, [k, x]);
      total += 8 + (typeof k === "string" ? k.length : 0);
      if (typeof x === "string") total += x.length;
      else if (isArray(x)) { var n = lengthOf(x); if (n > ITEMS) tooLarge("the list"); total += n; }
      if (total > RESULT) tooLarge("the JSON text");
      return x;
    }
    if (isArray(rep)) {
      rapply(f, self, [a[0], guard]);   // the size with every property, then the asked ones
      return rapply(f, self, [a[0], rep, a[2]]);
    }
    return rapply(f, self, [a[0], guard, a[2]]);
  });
  method(JSON, "parse", function (self, a, f) {
    var t = text(a[0]);
    if (t.length > RESULT) tooLarge("the JSON text");
    return a.length > 1 ? rapply(f, self, [t, a[1]]) : rapply(f, self, [t]);
  });
})
)JS";
}

} // namespace qevra::script
