#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Man;
class Material;
class SpriteRenderer;
class Template;

/// A fighting body part. When a contact with a part of another fighter begins it checks that
/// the contact counts, plays the contact sound, lets both fighters push apart and, when its
/// kind attacks the other part's tag, deals a blow. The kinds differ only in `getAttackList`.
class FightCollider : public Component {
public:
    Ref<GameObject> ownerGameObject; ///< the root of the fighter this part belongs to
    float damageRate = 1;            ///< multiplier on the damage a blow on this part deals
    float attackDamage = 0;          ///< damage this part deals when it strikes
    bool canCollisionSound = true;   ///< whether this part plays the sound of its next contact
    bool active = true;              ///< false once its fighter burst apart
    Ref<Man> owner;                  ///< the enabled fighter component of ownerGameObject

    /// Whether a contact with `collission` counts now (real time; see the body).
    bool checkCollissionValid(Man& collission);
    /// The hit flash on this part and everything under it.
    void onAttacked();
    /// Puts the part's first material back.
    void resetMaterial();
    /// Puts `mat` on every sprite of `go` and its descendants.
    static void setMat(GameObject* go, const std::shared_ptr<Material>& mat);
    /// Whether a list of tags (an attack list, a fighter's attackAvoid) holds `tag`.
    [[nodiscard]] static bool holds(const std::vector<std::string>& tags, std::string_view tag);

protected:
    static constexpr float COLLISION_BOUNDS_FORCE = 150;

    /// The part tags this kind of part attacks, in order; a new list every call.
    [[nodiscard]] virtual std::vector<std::string> getAttackList() const { return {}; }

    void awake() override;
    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void readFields(const Fields& fields) override;

private:
    double lastCollissionTime = 0; ///< real seconds since start
    Ref<Man> lastCollisionMan;
    std::shared_ptr<Material> materialOrg;
    std::shared_ptr<Material> materialAttack;
    Ref<SpriteRenderer> spriteRender;
    std::shared_ptr<const Template> bloodPrefab;
    std::shared_ptr<const Template> bloodNoPrefab;
};
