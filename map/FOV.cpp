#include "map/FOV.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

void FOV::Awake()
{
    // A service created mid-match has already played by now; the sector then starts shown.
    Service::Awake();
    m_Vertices.assign(c_VertexCount, Vector3::zero());
    m_Triangles.assign(c_IndexCount, 0);
    m_UVs.assign(c_VertexCount, Vector2::zero());
    m_Mesh = Mesh::Create("FOV");
    m_Mesh->MarkDynamic();
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetTriangles(m_Triangles);
    m_Mesh->SetNormals(std::vector<Vector3>(c_VertexCount, Vector3::up()));
    m_Mesh->SetUVs(m_UVs);

    // The child sits on the owner with no turn of its own, so the sector starts at the owner and
    // faces its forward wherever the owner stands.
    GameObject& child = world().CreateGameObject("FOV", &transform());
    m_FOVGo = &child;
    MeshFilter& filter = child.AddComponent<MeshFilter>();
    filter.SetSharedMesh(m_Mesh);
    m_MeshFilter = &filter;
    MeshRenderer& renderer = child.AddComponent<MeshRenderer>();
    renderer.SetShadowCastingMode(ShadowCastingMode::Off);
    renderer.SetReceiveShadows(false);
    if (m_Material)
        renderer.SetSharedMaterial(m_Material);
    else
        Log::Warning("FOV on \"" + gameObject().name() + "\": no m_Material; the sector is drawn in plain white");
    m_MeshRenderer = &renderer;
    ShowSector(m_IsPlaying);
}

void FOV::Init()
{
    Service::Init();
    ShowSector(false);
}

void FOV::Play()
{
    Service::Play();
    ShowSector(true);
}

void FOV::Stop()
{
    Service::Stop();
    ShowSector(false);
}

void FOV::ShowSector(bool _Shown)
{
    // Absent while the base creation step runs, before Awake has built it.
    if (m_FOVGo)
        m_FOVGo->SetActive(_Shown);
}

void FOV::PlayLoop() { RebuildSector(); }

void FOV::RebuildSector()
{
    const float step = m_Angle / c_Quality;
    float angle = -m_Angle / 2.0f;
    for (int k = 0; k < c_Quality; ++k)
    {
        const float next = angle + step;
        const Vector3 from(Mathf::Sin(angle * 0.017453292f), 0.0f, Mathf::Cos(angle * 0.017453292f));
        const Vector3 to(Mathf::Sin(next * 0.017453292f), 0.0f, Mathf::Cos(next * 0.017453292f));
        const int v = k * 4;
        m_Vertices[v] = from * m_MinDist;
        m_Vertices[v + 1] = from * m_MaxDist;
        m_Vertices[v + 2] = to * m_MaxDist;
        m_Vertices[v + 3] = to * m_MinDist;
        for (int i = v; i < v + 4; ++i)
            m_UVs[i] = {m_Vertices[i].x, m_Vertices[i].z};
        const int t = k * 6;
        m_Triangles[t] = v;
        m_Triangles[t + 1] = v + 1;
        m_Triangles[t + 2] = v + 2;
        m_Triangles[t + 3] = v + 2;
        m_Triangles[t + 4] = v + 3;
        m_Triangles[t + 5] = v;
        angle = next;
    }
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetTriangles(m_Triangles);
    m_Mesh->SetUVs(m_UVs);
    m_Mesh->RecalculateBounds();
}
