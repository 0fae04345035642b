/*
 * Implements the named-value store and the lookup through a chain of scopes. Scopes resolves a
 * name to a scope and slot, then reads or assigns through that pair. Code that keeps slots must
 * compare generations, which change when a store gains a name or is cleared, not when a value
 * changes.
 */
#include "runtime/namedvalues.h"

#include <atomic>

namespace qevra {
namespace {
// One counter for all scopes, so a new scope never repeats the generation of a destroyed one, even
// at the same address.
std::atomic<quint64> g_generations{1};
}

Scope::Scope() : m_generation(g_generations.fetch_add(1)) {}
Scope::~Scope() = default;
bool Scope::assign(int, const Value &) { return false; }
const Value *Scope::stableRef(int) const { return nullptr; }
void Scope::renewGeneration() { m_generation = g_generations.fetch_add(1); }

int NamedValues::find(QStringView name) const { return m_index.find(name); }

bool NamedValues::assign(int slot, const Value &v)
{
    m_values[size_t(slot)] = v;
    return true;
}

int NamedValues::define(const QString &name, const Value &initial)
{
    if (const int found = m_index.find(name); found >= 0)
        return found;
    // The index, m_names and m_values grow together; the slot is the position in both lists.
    const int slot = int(m_values.size());
    m_index.insert(name, slot);
    m_names.append(name);
    m_values.push_back(initial);
    // Renewed although old slots still hold, because the new name may now hide one found further
    // down a chain, or one that was not found before.
    renewGeneration();
    return slot;
}

int NamedValues::set(const QString &name, const Value &v)
{
    const int slot = define(name, v);
    // Needed because define leaves the value of an existing name alone.
    m_values[size_t(slot)] = v;
    return slot;
}

Value NamedValues::get(QStringView name, const Value &fallback) const
{
    const int slot = find(name);
    return slot < 0 ? fallback : m_values[size_t(slot)];
}

void NamedValues::resetValues()
{
    // The new value has the old one's type, so a text stays a text and becomes "".
    for (Value &v : m_values)
        v = Value::emptyOf(v.type());
}

void NamedValues::clear()
{
    m_index.clear();
    m_names.clear();
    m_values.clear();
    renewGeneration();
}

Scopes::Scopes(std::initializer_list<Scope *> chain) : m_chain(chain) {}

ScopeRef Scopes::resolve(QStringView name) const
{
    // The first scope with the name hides later ones. Pointers in the chain are used unchecked, so
    // they must be non-null and outlive it.
    for (Scope *s : m_chain) {
        const int slot = s->find(name);
        if (slot >= 0)
            return {s, slot};
    }
    return {};
}

Value Scopes::value(QStringView name, bool *ok) const
{
    const ScopeRef r = resolve(name);
    if (ok)
        *ok = r.isValid();
    return r.isValid() ? r.scope->value(r.slot) : Value();
}

bool Scopes::set(const QString &name, const Value &v)
{
    const ScopeRef r = resolve(name);
    // A name held by a read-only scope gives false here; it is not created in the home store
    // instead.
    if (r.isValid())
        return r.scope->assign(r.slot, v);
    if (NamedValues *h = home()) {
        h->set(name, v);
        return true;
    }
    return false;
}

NamedValues *Scopes::home() const
{
    for (Scope *s : m_chain)
        if (auto *n = dynamic_cast<NamedValues *>(s))
            return n;
    return nullptr;
}

} // namespace qevra
