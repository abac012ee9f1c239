/*
 * Checks how stage and node text in JSON becomes records, and how the names and numbers held in
 * those records turn into enum values. Stage and node records are parsed from literals or filled
 * in by hand, so the file names passed to ParseRecord are only labels.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/resources/JsonRecord.h"
#include "story/LevelData.h"

using namespace gecko;

TEST(LevelData, StageFileReadsWithDefaultsAndEnumRules) {
    const char* text = R"({
      "m_stageIndex": 2, "m_stageArtName": "Riverbank", "unknown": 5,
      "m_nodes": [
        {"m_index": 0, "m_isLevelStart": true, "m_nodeName": "Loop_A", "m_position": {"x": 1, "z": 4},
         "m_nextNodes": [1, 2], "m_collectible": 7,
         "m_enemyTypes": [{"m_pathIndex": 0, "m_enemyType": "FIRE"}, {"m_pathIndex": 1, "m_enemyType": "NONE"}]},
        {"m_index": 1}
      ]})";
    Stage stage;
    ASSERT_TRUE(ParseRecord(text, stage, "Stage2.json"));
    EXPECT_EQ(stage.m_stageIndex, 2);
    ASSERT_EQ(stage.m_nodes.size(), 2u);
    const Node& n = stage.m_nodes[0];
    // The text gives no y, so it reads as 0.
    EXPECT_EQ(n.m_position, (Vector3{1, 0, 4}));
    EXPECT_EQ(n.m_scale, Vector3::One()) << "missing members keep defaults";
    EXPECT_EQ(n.m_speedMultiplier, 1.f);
    // The record keeps the plain number; the conversion gives 7 as ANT and 3 as CRICKET.
    EXPECT_EQ(CollectibleFromInt(n.m_collectible), COLLECTIBLE_TYPE::ANT);
    EXPECT_EQ(CollectibleFromInt(3), COLLECTIBLE_TYPE::CRICKET);

    // Node 0 overrides path 0 with FIRE and path 1 with NONE, so AXE becomes FIRE while HAND
    // stays. Node 1 has no overrides and leaves AXE alone.
    EnemyInfo onPath0, onPath1;
    onPath0.m_selectedPath = 0;
    onPath0.m_enemyType = "AXE";
    onPath1.m_selectedPath = 1;
    onPath1.m_enemyType = "HAND";
    EXPECT_EQ(ResolveEnemyType(n, onPath0), ENEMY_TYPE::FIRE) << "override wins on its path";
    EXPECT_EQ(ResolveEnemyType(n, onPath1), ENEMY_TYPE::HAND) << "NONE means no override";
    EXPECT_EQ(ResolveEnemyType(stage.m_nodes[1], onPath0), ENEMY_TYPE::AXE);
}

TEST(LevelData, EnumNamesAreCaseSensitive) {
    EXPECT_EQ(ParseEndOfPathInstruction("Reverse"), END_OF_PATH_INSTRUCTION::Reverse);
    // An unknown name is no failure: it falls back to Loop here and to NONE for enemy types.
    EXPECT_EQ(ParseEndOfPathInstruction("reverse"), END_OF_PATH_INSTRUCTION::Loop);
    EXPECT_EQ(ParseEnemyType("fire"), ENEMY_TYPE::NONE);
    EXPECT_EQ(ParseEnemyType("INVASIVE_PLANT_SPECIES"), ENEMY_TYPE::INVASIVE_PLANT_SPECIES);
}

TEST(LevelData, MalformedTemplateLeavesAnEmptyRecord) {
    LogCapture cap;
    NodeStruct ns;
    // The text breaks off inside a nested array, after a path entry was opened, yet nothing half
    // read may stay in the record.
    EXPECT_FALSE(ParseRecord("{\"m_paths\": [ {\"m_path\": [", ns, "data/Enemies/Broken.json"));
    EXPECT_TRUE(ns.m_paths.empty());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "data/Enemies/Broken.json"));
}
