#pragma once
// Queries as shareable settings assets: answered by a runner function set at run time.
#include <any>
#include <functional>
#include <memory>

#include "objectessentials/object_cast.h"
#include "objectessentials/object_item.h"
#include "objectessentials/object_scriptable.h"

namespace engine {
class AssetReader;
}

namespace quillo::objectessentials {

class IQuery {
  public:
    virtual ~IQuery() = default;
    /// The answer for `obj`, or none.
    virtual std::any Ask(std::any obj) = 0;
};

class QueryExtensions {
  public:
    /// `query.Ask(args)` as a T: none gives T's default, another type is InvalidCastError.
    template <class T, class TJ>
    static T Ask(IQuery& query, TJ args) {
        return ConvertObject<T>(query.Ask(std::any(std::move(args))));
    }
};

template <class... Ts>
class IQueryItem;

template <>
class IQueryItem<> : public virtual IObjectItem, public virtual IQuery {
  public:
    using RunnerFunction = std::function<std::any(std::any)>;
    virtual const RunnerFunction& Runner() const = 0;
    virtual void SetRunner(RunnerFunction runner) = 0;
};

/// A query asked with no argument, answering a T.
template <class T>
class IQueryItem<T> : public virtual IQueryItem<> {
  public:
    using IQuery::Ask;
    /// Asks with no argument; the answer converted as QueryExtensions::Ask does.
    T Ask() { return ConvertObject<T>(static_cast<IQuery&>(*this).Ask(std::any())); }
};

/// A query asked with a T, answering a TJ.
template <class T, class TJ>
class IQueryItem<T, TJ> : public virtual IQueryItem<> {
  public:
    using IQuery::Ask;
    /// Asks with `args`; the answer converted to TJ as QueryExtensions::Ask does.
    TJ Ask(T args) { return ConvertObject<TJ>(static_cast<IQuery&>(*this).Ask(std::any(std::move(args)))); }
};

namespace scriptable {

class Query : public ObjectScriptable, public virtual IQueryItem<> {
  public:
    using ObjectScriptable::ObjectScriptable;

    /// A query asset; it has no saved fields.
    static std::unique_ptr<Query> FromAsset(const engine::AssetReader& reader);

    const RunnerFunction& Runner() const override { return runner_; }
    void SetRunner(RunnerFunction runner) override { runner_ = std::move(runner); }
    /// `Runner(obj)`; without a runner a warning naming the query, and none.
    std::any Ask(std::any obj) override;

  private:
    RunnerFunction runner_;
};

}  // namespace scriptable
}  // namespace quillo::objectessentials
