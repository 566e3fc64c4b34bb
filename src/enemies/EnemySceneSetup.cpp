/*
 * Checks the scene's road, then creates the spawner and gives it the road in world coordinates,
 * the enemy layer and the two zones, whose nodes may be absent.
 */
#include "enemies/EnemySceneSetup.h"

#include "enemies/EnemyPrepare.h"
#include "enemies/EnemySpawner.h"
#include "enemies/TargetEnemyZone.h"
#include "platform/Node.h"

namespace bv {

EnemySpawner* SetUpEnemySide(Node& scene, Node& managers, const std::string& layoutName, std::string* error) {
    Node* road = scene.Find("road");
    std::size_t count = road ? road->points.size() : 0;
    // Tested before anything is created, so a failure leaves the scene unchanged.
    if (count < 3) {
        if (error)
            *error = "layout file layouts/" + layoutName + ".json: the road has " + std::to_string(count) +
                     " waypoints; at least 3 are needed";
        return nullptr;
    }
    auto& spawner = managers.CreateChild("EnemySpawner").AddComponent<EnemySpawner>();
    Vec2 origin = road->WorldPosition();
    Vec2 scale = road->WorldScale();
    // With the origin at 2 and a scale of 0.5, a waypoint at 4 lands at 4 in the world.
    for (Vec2 p : road->points) spawner.Road.push_back({origin.x + p.x * scale.x, origin.y + p.y * scale.y});
    spawner.enemiesParent = scene.Find("enemiesParent");
    if (Node* zone = scene.Find("enemyPrepareZone")) zone->AddComponent<EnemyPrepare>();
    if (Node* zone = scene.Find("targetEnemyZone")) zone->AddComponent<TargetEnemyZone>(spawner);
    return &spawner;
}

}  // namespace bv
