#pragma once
// Named values shared by formulas and site scripts: a typed store whose names
// are matched without regard to case, and a chain of scopes searched in order
// (the run's values first, then for instance the fields of a current row).
//
// Names are resolved to slots: a slot of a store never moves while the store
// lives (clear() starts afresh), so a parsed formula resolves its names once
// and re-resolves only when the generation of a scope in its chain changes.
#include "runtime/caseindex.h"
#include "runtime/formula/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <vector>

namespace qevra {

// A source of named values. A slot found by find() stays valid until the
// scope's generation changes.
class Scope {
public:
    Scope();
    virtual ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Slot of the name (any case), -1 when the scope has no such name.
    virtual int find(QStringView name) const = 0;
    virtual Value value(int slot) const = 0;
    // Changes the value of a slot; false when the scope is read only or the
    // value is refused.
    virtual bool assign(int slot, const Value &v);
    // The held value when the scope keeps it at a fixed place, else nullptr.
    virtual const Value *stableRef(int slot) const;

    // Unique over the process; renewed when the names of the scope change.
    quint64 generation() const { return m_generation; }

protected:
    void renewGeneration();

private:
    quint64 m_generation;
};

// The store. Setting a value of another type replaces the type, as an
// assignment does in scripts.
class NamedValues : public Scope {
public:
    NamedValues() = default;

    int find(QStringView name) const override;
    Value value(int slot) const override { return m_values[size_t(slot)]; }
    bool assign(int slot, const Value &v) override;
    const Value *stableRef(int slot) const override { return &m_values[size_t(slot)]; }

    // The slot of the name, created with `initial` when missing (an existing
    // value is left alone).
    int define(const QString &name, const Value &initial = Value());
    // Sets the value, creating the name when missing; returns the slot.
    int set(const QString &name, const Value &v);
    void set(int slot, const Value &v) { m_values[size_t(slot)] = v; }
    const Value &at(int slot) const { return m_values[size_t(slot)]; }

    bool contains(QStringView name) const { return find(name) >= 0; }
    // The value, or `fallback` when the name is missing.
    Value get(QStringView name, const Value &fallback = Value()) const;
    Decimal number(QStringView name) const { return get(name).number(); }
    QString text(QStringView name) const { return get(name).text(); }

    // Names as first defined (their case kept), in slot order.
    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    // Sets every number to 0, every text to "", every date empty and every
    // logical false; names and slots stay.
    void resetValues();
    // Drops every name; slots found before are no longer valid.
    void clear();

    static QString fold(QStringView name) { return CaseIndex::fold(name); }

private:
    CaseIndex m_index; // name -> slot
    QStringList m_names;
    std::deque<Value> m_values; // deque: references stay put while names are added
};

// A resolved name: the scope that holds it and the slot.
struct ScopeRef {
    Scope *scope = nullptr;
    int slot = -1;
    bool isValid() const { return scope != nullptr; }
};

// The chain searched by formulas and scripts, nearest scope first. The
// scopes are not owned. New names go to the first store of the chain.
class Scopes {
public:
    Scopes() = default;
    Scopes(std::initializer_list<Scope *> chain);

    void append(Scope *s) { m_chain.push_back(s); }
    void prepend(Scope *s) { m_chain.insert(m_chain.begin(), s); }
    const std::vector<Scope *> &chain() const { return m_chain; }

    ScopeRef resolve(QStringView name) const;
    bool contains(QStringView name) const { return resolve(name).isValid(); }
    // The value; `ok` false (and the number 0) when no scope has the name.
    Value value(QStringView name, bool *ok = nullptr) const;
    // Assigns in the scope that holds the name; a missing name is created in
    // the first store of the chain. False when nothing could take the value.
    bool set(const QString &name, const Value &v);
    // The first NamedValues of the chain, nullptr when none.
    NamedValues *home() const;

private:
    std::vector<Scope *> m_chain;
};

} // namespace qevra
